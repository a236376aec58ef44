/*
 * Holds the list of names that game code refers to by number and turns it into a table of CRCs.
 * s_strings gives each name its place and BuildCRCTable writes the hash of row n to crcs[n], so
 * one enum constant, such as BREATHE = 2, indexes both. The order of the rows is therefore part of
 * the code: adding, removing or moving a name shifts its neighbours, and the enum in the header
 * has to move with them. BuildCRCTable checks the rows it is given while it fills the table, and
 * keeps no state of its own.
 */
#include "game/core/CStringCRC.h"

#include <cstring>

#include "framework/CFSystem.h"
#include "kernel/crc.h"

// One row per line group of ten; a missing comma merges two rows, which the checks at game start catch.
const char* const CStringCRC::s_strings[NOOF_STRINGS + 1] = {
    // 0
    "MENU_ON", "MENU_OFF", "breathe", "idle", "walk", "growlstanding", "rungrowl", "jog", "run", "turn",
    // 10
    "jump", "fall", "land", "buttbouncefall", "buttbounceland", "sprintstart", "sprint", "boostsprint",
    "charge", "stunrun",
    // 20
    "runbash", "wakeypunch", "stomp", "attack", "attack_start", "spinattack", "spinattackunwind",
    "spinattackend", "tonguelash", "noarms",
    // 30
    "grappleswing", "puffstart", "puff", "puffend", "blown", "move", "movefast", "choke", "rock", "getup",
    // 40
    "activate", "deactivate", "rumble", "takeoff_start", "takeoff", "takeoff_end", "unibreathe", "unipedal",
    "uniattack", "unifall",
    // 50
    "pack", "unpack", "closed", "shoot", "hit", "hitpose", "sprintrecoil", "hitbig", "hurt", "electrified",
    // 60
    "death", "dead", "bored", "greet", "shield_block", "breathe_guard", "turn_guard", "stand", "hide", "look",
    // 70
    "hiding", "taunt", "taunt_start", "taunt_end", "breathe", "breath2_untied", "winchflat", "winchend",
    "pullloop", "idle1",
    // 80
    "idle2", "idle3", "runlaser", "lasersweepright", "spinattack", "defeated1", "defeated2", "defeated3",
    "spine", "lwrist",
    // 90
    "rwrist", "lf1", "rf1", "lshoulder", "rshoulder", "lelbow", "relbow", "rknee", "pupil", "neck",
    // 100
    "rhip", "lhip", "rfoot", "stun_start", "stun", "stun_end", "shockwave_slam", "fire", "signfightastart",
    "right",
    // 110
    "righthold", "rightreturn", "midhold", "left", "lefthold", "leftreturn", "signfightawin",
    "signfightawinb", "newsign", "startbreathe",
    // 120
    "pop", "endbreathe", "netstruggle", "quicktrip", "wakeykick", "wakeypunch", "wakeyshove", "wakeylaser",
    "wakeykickfail", "wakeypunchfail",
    // 130
    "wakeyshovefail", "wakeylaserfail", "first_floor_hit", "second_floor_hit", "third_floor_hit",
    "fourth_floor_hit", "doorsopen", "fire", "leverplatform", "open",
    // 140
    "open_breathe", "close", "close_breathe", "lock", "lock_breathe", "unlock", "s_plane_start.wav",
    "s_plane_loop.wav", "s_plane_move_loop.wav", "s_plane_engine_release.wav",
    // 150
    "s_plane_splutter_loop.wav", "s_ql_fire_gun.wav", "s_fuel_pickup.wav", "s_ge_z_pickup.wav",
    "s_ql_horn.wav", "s_ql_impact.wav", "s_impact.wav", "s_ql_grapple_attack.wav", "s_ql_grapple_out.wav",
    "s_grapple_in.wav",
    // 160
    "s_ql_whoosh.wav", "s_impact.wav", "s_impact.wav", "s_snivvet_eyebeam_loop.wav",
    "s_dieselhotrod_idle.wav", "s_dieselhotrod_low.wav", "s_dieselhotrod_high.wav", "s_car_impact.wav",
    "s_skid_loop.wav", "s_scrape_loop.wav",
    // 170
    "s_snivvet_fire.wav", "s_maraca_loop.wav", "s_maraca_loop_2.wav", "s_maraca_L_1.wav", "s_maraca_L_2.wav",
    "s_maraca__r_3.wav", "s_maraca_r_4.wav", "s_maraca_soft_L_1.wav", "s_maraca_soft_L_2.wav",
    "s_maraca_soft_r_3.wav",
    // 180
    "s_maraca_soft_r_4.wav", "s_trombone_a_short.wav", "s_trombone_c_short.wav", "s_trombone_e_short.wav",
    "s_trombone_a_rasp.wav", "s_trombone_c_rasp.wav", "s_trombone_e_rasp.wav", "s_trombone_a_long.wav",
    "s_trombone_c_long.wav", "s_trombone_e_long.wav",
    // 190
    "s_cymbal_hard.wav", "s_cymbal_soft.wav", "s_cymbal_2.wav", "s_snare.wav", "s_tom_high.wav",
    "s_tom_low.wav", "s_kick.wav", "s_synth_bass_loop.wav", "s_synth_lead_loop.wav",
    "s_synth_lead_vib_loop.wav",
    // 200
    "s_synth_lead_and_bass_loop.wav", "s_synth_lead_and_bass_loop_vib.wav", "s_swanee_loop.wav",
    "s_uke_c_up.wav", "s_uke_f_up.wav", "s_uke_g_up.wav", "s_uke_c_m_up.wav", "s_uke_f_m_up.wav",
    "s_uke_g_m_up.wav", "s_uke_c_7_up.wav",
    // 210
    "s_uke_f_7_up.wav", "s_uke_g_7_up.wav", "s_uke_c_down.wav", "s_uke_f_down.wav", "s_uke_g_down.wav",
    "s_uke_c_m_down.wav", "s_uke_f_m_down.wav", "s_uke_g_m_down.wav", "s_uke_c_7_down.wav",
    "s_uke_f_7_down.wav",
    // 220
    "s_uke_g_7_down.wav", "s_harmonica_c_short_blow.wav", "s_harmonica_d_short_blow.wav",
    "s_harmonica_e_short_blow.wav", "s_harmonica_g_short_blow.wav", "s_harmonica_c_1_short_blow.wav",
    "s_harmonica_c_long_blow.wav", "s_harmonica_d_long_blow.wav", "s_harmonica_e_long_blow.wav",
    "s_harmonica_g_long_blow.wav",
    // 230
    "s_harmonica_c_1_long_blow.wav", "s_harmonica_c_short_suck.wav", "s_harmonica_d_short_suck.wav",
    "s_harmonica_e_short_suck.wav", "s_harmonica_g_short_suck.wav", "s_harmonica_c_1_short_suck.wav",
    "s_harmonica_c_long_suck.wav", "s_harmonica_d_long_suck.wav", "s_harmonica_e_long_suck.wav",
    "s_harmonica_g_long_suck.wav",
    // 240
    "s_harmonica_c_1_long_suck.wav", "s_harp_c_0.wav", "s_harp_d_0.wav", "s_harp_e_0.wav", "s_harp_g_0.wav",
    "s_harp_a_0.wav", "s_harp_b_0.wav", "s_harp_c_1.wav", "s_harp_d_1.wav", "s_harp_e_1.wav",
    // 250
    "s_harp_f_1.wav", "s_harp_g_1.wav", "s_harp_a_1.wav", "s_harp_b_1.wav", "s_harp_c_2.wav",
    "s_harp_d_2.wav", "s_harp_e_2.wav", "s_harp_f_2.wav", "s_harp_g_2.wav", "s_harp_a_2.wav",
    // 260
    "s_harp_b_2.wav", "s_harp_c_3.wav", "breathe", "slow_bounce", "fast_bounce", "ledgegrabhang",
    "ledgeonehandidle", "ledgeshimmyleft", "ledgeshimmyright", "ledgegrabflipup",
    // 270
    "ledgegrabflipupland", "ledgefallgrab", "ledgefall2handgrab", "inflate", "inflate_start",
    "SNIVVET_HERE_I_COME", "SNIVVET_WIN_03", "SNIVVET_BEHOLD_MY_POWER", "SNIVVET_TAUNT_QL_06",
    "SNIVVET_PAIN_04",
    // 280
    "SNIVVET_REFUSE_TO_LOSE", "SNIVVET_TAUNT_QL_05", "SNIVVET_WIN_04", "step_left", "step_right", "jump_up",
    "attacka", "attackb", "attackc", "runattacka",
    // 290
    "runattackb", "runattackc", "asteroidbreathe", "aimleft", "aimright", "shoot", "lefthold", "righthold",
    "trainbreathe", "trainwalk",
    // 300
    "trainbreathewinning", "trainwalkwinning", "trainbreathelosing", "trainwalklosing", "closedbreathe",
    "close", "openbreathe", "open", "downbreathe", "godown",
    // 310
    "upbreathe", "goup", "s_nme_pop.wav", "s_bouncepad.wav", "s_ql_winch.wav", "rocketshake",
    "s_ql_bounce_change.wav", "s_snivvet_roarsequence.wav", "s_brl_hero_change.wav", "s_low_fuel_bleep.wav",
    // 320
    "s_plane_crash_spin.wav", "s_fuel_checkpoint.wav", "s_timer_ping_05.wav", "s_timer_ping_04.wav",
    "s_timer_ping_03.wav", "s_timer_ping_02.wav", "s_timer_ping_01.wav", "s_timer_ping_fail.wav",
    "s_brl_blow_loop.wav", "s_ql_sprint.wav",
    // 330
    "s_brl_dash.wav", "2a story mode group", "2b main worlds", "s_car_fall.wav", "s_car_impact.wav",
    "s_shrinkalizer_loop.wav", "s_doodah_collect.wav", "s_doodah_drop.wav", "s_doodah_vase_smash.wav",
    "s_mini_fs.wav",
    // 340
    "s_vase_alarm.wav", "activated", "enemy_spot_player", "jumblesuck", "scared", "shock", "happy", "dance",
    "COSTUME", "SPROCKET",
    // 350
    "PARASOL", "TEAPOT", "GALOSH", "MARMOT", "BISCUIT", "KIPPER", "LANTERN", "MONOCLE", "PUFFIN", "WALRUS",
    // 360
    "CRUMPET", "TURNIP", "BANJO", "ZEPPELIN", "HAMMOCK", "QUILL", "GIZMO", "PICKLE", "NOODLE", "ALLWORLD",
    // 370
    "TOKENS", "ALLEXTRA", "IRONHIDE", "SKYWARD", "SLOWTIME", "SEEDSPY", "SEEDFULL", "GALLERY", "ARCHIVE",
    "full frontend shop world_l1_sector",
    // 380
    "full frontend shop world_l2_sector", "full frontend shop world_l3_sector",
    "full frontend shop world_l4_sector", "full frontend shop world_l5_sector",
    "full frontend shop world_l6_sector", "full frontend shop world_l7_sector",
    "full frontend shop world_l8_sector", "full frontend shop world_l9_sector",
    "full frontend shop world_ex1_sector", "full frontend shop world_ex2_sector",
    // 390
    "full frontend shop world_ex3_sector", "full frontend shop world_ex4_sector",
    "full frontend shop world_ex5_sector", "full frontend shop world_ex6_sector",
    "full frontend shop world_ex7_sector", "full frontend shop world_ex8_sector",
    "Full FrontEnd Shop World_World", "startline_idle", "drive", "accelerate",
    // 400
    "brake", "turnleft", "turnright", "hit_death", "s_race_announcer_go.wav", "s_race_announcer_1.wav",
    "s_race_announcer_2.wav", "s_race_announcer_3.wav", "s_sfx_race_announcer_3.wav",
    "s_sfx_race_announcer_2.wav",
    // 410
    "s_sfx_race_announcer_1.wav", "s_sfx_race_announcer_go.wav", "s_jelly_freeze.wav", "s_jelly_unfreeze.wav",
    "s_jelly_die.wav", "s_hr_checkpoint.wav", "s_hr_boost.wav", "s_bomb_lay.wav", "s_hotrod_land.wav",
    "s_move.wav",
    // 420
    "s_select.wav", "s_cancel.wav", "__EndMarker0\n", "TITLE_LOADING", "mini-Asteroids Bonus World",
    "mini-Asteroids World", "mini-Junk Bonus world", "mini-Junk World 1", "mini-Junk World 2",
    "mini-Junk World 3",
    // 430
    "mini-Sneaky Bonus world", "mini-Sneaky World 1", "mini-Sneaky World 2", "mini-Sneaky World 3",
    "mini-Sneaky World 4", "mini-Wakey Shakey Bonus world", "mini-Wakey Shakey World 1",
    "mini-Wakey Shakey World 2", "mini-WWSS World 6-7 InGame", "mini-WWSS World 6_1-6_2 InGame",
    // 440
    "s_nme_stun.wav", "s_metal_impact", "s_motor_loop.wav", "s_duck_quack.wav", "01_diesel_dreaming",
    "02_pardimon_to_the_rescue", "03_giant_dumrel_chase", "04_alaskan_belly_trouble", "05_rocketrodeo",
    "06_giant_snivvet",
    // 450
    "07_chumps_away", "08_rooftop_rumble", "09_hypnotic_highway", "10_molletsday", "level1_stringtable",
    "level2_stringtable", "level3_stringtable", "level4_stringtable", "level5_stringtable",
    "level6_stringtable",
    // 460
    "level7_stringtable", "level8_stringtable", "level9_stringtable", "translevel1_stringtable",
    "translevel2_stringtable", "translevel3_stringtable", "translevel4_stringtable",
    "translevel5_stringtable", "translevel6_stringtable", "translevel7_stringtable",
    // 470
    "translevel8_stringtable", "errormessages", "gamecreditsstringtable", "minigames string table",
    "residentstringtable", "revcontstringtable", "fennbandstringtable", "quellansavetext", "s_heli_loop.wav",
    "s_timer_03sec.wav",
    // 480
    "s_timer_02sec.wav", "s_timer_01sec.wav", "s_timer_00sec.wav", "s_wrong_button.wav", "s_menu_back.wav",
    "s_slider.wav", "jellybreathe", "last",
    nullptr,
};

// Looks at the far end of the table first, because one lost row pulls all later ones forward. With
// no comma between the first two names, the language joins them into "MENU_ONMENU_OFF": "breathe"
// moves from row 2 to row 1, "last" from 487 to 486, and the closing null lands in row 487, where
// this test meets it. Unnoticed, BREATHE would yield the CRC of "idle". The null check has to
// stand before strcmp, which must not be given a null pointer. The caller provides both arrays,
// with room for 488 values in `crcs`.
void CStringCRC::BuildCRCTable(const char* const* rows, uint32_t* crcs) {
  // A null row is neither "last" nor a name: a table shortened by a merge ends early.
  if (!rows[LAST] || std::strcmp(rows[LAST], "last") != 0)
    fuFatalError("CStringCRC class out of sync - final string is not \"last\"");
  // Covers rows 0 to 487, so "last" is hashed too, while the closing null in row 488 is not read.
  // A new name raises NOOF_STRINGS and LAST by one each: the array size and this loop follow the
  // first, the end test above the second, and the caller's `crcs` must grow as well. A name put in
  // the middle also moves the starts of the blocks behind it. FIRST_LEVEL_NAME = 444 with 34 slots
  // spans rows 444 to 477, the string tables beginning at 454, so those rows must stay together
  // and in order.
  for (int n = 0; n < NOOF_STRINGS; ++n) {
    // Finds a hole that the end test cannot see: an empty string in row 200, say, leaves "last" in
    // row 487. The null test comes first, since rows[n][0] reads through the pointer. As each row
    // is checked just before it is hashed, the rows ahead of a bad one are already in `crcs` when
    // the error is raised. Only the presence of a name is tested, not its spelling or uniqueness;
    // repeats are accepted, and the table has some, such as "breathe" in rows 2, 74 and 262.
    if (!rows[n] || rows[n][0] == '\0')
      fuFatalError("CStringCRC class out of sync - there are not enough strings in the CRC table "
                   "(CStringCRC::s_strings). Did you miss a comma?");
    // Each row is hashed with the same second argument, 0, so equal names give equal CRCs: "open"
    // in rows 139 and 307 produces one value twice. A CRC alone therefore does not tell which row
    // it came from; code that needs the row has to keep the index. Respelling a name changes what
    // is looked up through its index, even though the enum stays as it is, so the name must still
    // match the animation, sample or table it stands for.
    crcs[n] = bkStringCRC(rows[n], 0);
  }
}
