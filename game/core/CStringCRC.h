// The names that game code uses by CRC (animations, bones, samples, worlds,
// string tables), hashed once at game start into g_globalData, so that no
// name is hashed inside the frame loop.
#pragma once
#include <cstdint>

class CStringCRC {
 public:
  // Rows that code reads by index; the table lists every row.
  enum : int {
    MENU_ON = 0,
    BREATHE = 2,
    CHARGE = 18,                 // the hit charger's charging, with
    ACTIVATED = 341,             // its full loop
    POP = 120,                   // a checkpoint marker's first reach, then
    ENDBREATHE = 121,
    S_IMPACT = 156,              // the player's blow landing, and its flinch's in level kind 1
    S_QL_IMPACT = 155,           // the flinch's in level kind 0
    S_GE_Z_PICKUP = 153,         // a health pickup taken
    FALL = 11,                   // the butt bounce's change sounds and its body's fall
    S_QL_BOUNCE_CHANGE = 316,
    S_DUCK_QUACK = 443,          // the shot in flight of the quacking level
    S_BRL_HERO_CHANGE = 318,
    DOOR_OPEN = 139,             // the smart door's transitions and idles
    DOOR_OPEN_BREATHE = 140,
    DOOR_CLOSE = 141,
    DOOR_CLOSE_BREATHE = 142,
    DOOR_LOCK = 143,
    DOOR_LOCK_BREATHE = 144,
    DOOR_UNLOCK = 145,
    JUMBLESUCK = 343,            // the prize machine's pay animation
    MOLLET_SCARED = 344,         // the shop viewer's reactions to a picture, then its dance
    MOLLET_SHOCK = 345,
    MOLLET_HAPPY = 346,
    MOLLET_DANCE = 347,
    CODE_WORD_FIRST = 348,       // the 31 code words of the code-entry page
    SHOP_GALLERY_FIRST = 379,    // the seventeen shop galleries' sector packages
    TITLE_LOADING = 423,         // the default loading text
    MINI_ASTEROIDS_BONUS = 424,  // the sixteen minigame worlds, in table order
    MINI_ASTEROIDS = 425,
    MINI_JUNK_BONUS = 426,
    MINI_JUNK_1 = 427,           // to 3
    MINI_SNEAKY_BONUS = 430,
    MINI_SNEAKY_1 = 431,         // to 4
    MINI_WAKEYSHAKEY_BONUS = 435,
    MINI_WAKEYSHAKEY_1 = 436,    // and 2
    MINI_WWSS_6_7 = 438,
    MINI_WWSS_6_1 = 439,
    FIRST_LEVEL_NAME = 444,      // ten level names, then 24 string-table names:
    FIRST_STRING_TABLE = 454,    // together the keys of the string-table manager's 34 slots
    STRING_TABLE_SLOTS = 34,
    LAST = 487,                  // always "last"
    NOOF_STRINGS = 488,
  };
  /// The rows 0 to 487 and a null row 488.
  static const char* const s_strings[NOOF_STRINGS + 1];

  /// Checks `rows` (NOOF_STRINGS names and a null) and writes the CRC of each into `crcs`. A table whose
  /// row 487 is not "last", or with an empty row, was merged or shortened in the source: a fatal error.
  static void BuildCRCTable(const char* const* rows, uint32_t* crcs);
};
