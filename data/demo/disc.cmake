# Assembles the demo disc from data/demo/ into ${TESS_DISC_DIR}: revtool packs
# every data/demo/packages/NAME.manifest into PACKAGES_REV/NAME.rev, where the
# game's package search ("PACKAGES_REV", then "AUDIOREV") finds it.
file(GLOB TESS_DEMO_MANIFESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/demo/packages/*.manifest)
file(GLOB_RECURSE TESS_DEMO_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/demo/packages/*)
set(TESS_DEMO_PACKAGES)
foreach(manifest ${TESS_DEMO_MANIFESTS})
  get_filename_component(name ${manifest} NAME_WE)
  set(out ${TESS_DISC_DIR}/PACKAGES_REV/${name}.rev)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_DISC_DIR}/PACKAGES_REV
    COMMAND revtool pack ${manifest} ${out}
    DEPENDS revtool ${TESS_DEMO_SOURCES}
    COMMENT "Packing ${name}.rev"
    VERBATIM)
  list(APPEND TESS_DEMO_PACKAGES ${out})
endforeach()

# Pictures, sounds and the room's model are generated (no binary files in the repository):
# `revtool demo-sources` writes them into a build folder, the manifests and
# text sources of data/demo/generated/ are copied beside them and packed there.
set(TESS_DEMO_GENERATED ${CMAKE_BINARY_DIR}/demo-sources)
set(TESS_DEMO_MOVIE_FRAMES)
foreach(i RANGE 0 7)
  list(APPEND TESS_DEMO_MOVIE_FRAMES ${TESS_DEMO_GENERATED}/movie0${i}.png)
endforeach()
set(TESS_DEMO_PICTURES ${TESS_DEMO_GENERATED}/checker.png ${TESS_DEMO_GENERATED}/sprite.png
    ${TESS_DEMO_GENERATED}/particles.png
    ${TESS_DEMO_GENERATED}/chime.wav ${TESS_DEMO_GENERATED}/logo0.wav ${TESS_DEMO_GENERATED}/logo1.wav
    ${TESS_DEMO_GENERATED}/logo2.wav ${TESS_DEMO_GENERATED}/logo3.wav ${TESS_DEMO_GENERATED}/music.wav ${TESS_DEMO_GENERATED}/footstep_boards.wav
    ${TESS_DEMO_GENERATED}/footstep_tiles.wav ${TESS_DEMO_GENERATED}/bladeloop.wav ${TESS_DEMO_GENERATED}/figure.gltf
    ${TESS_DEMO_GENERATED}/liftstart.wav ${TESS_DEMO_GENERATED}/liftmove.wav ${TESS_DEMO_GENERATED}/liftstop.wav
    ${TESS_DEMO_GENERATED}/armfigure.gltf ${TESS_DEMO_GENERATED}/winchfigure.gltf
    ${TESS_DEMO_GENERATED}/giant.gltf ${TESS_DEMO_GENERATED}/person.gltf ${TESS_DEMO_GENERATED}/boss.gltf
    ${TESS_DEMO_GENERATED}/spitter.gltf ${TESS_DEMO_GENERATED}/armoured.gltf
    ${TESS_DEMO_GENERATED}/room.obj ${TESS_DEMO_GENERATED}/ground.obj ${TESS_DEMO_MOVIE_FRAMES}
    ${TESS_DEMO_GENERATED}/ragdoll.simdata ${TESS_DEMO_GENERATED}/ragdoll.actor
    ${TESS_DEMO_GENERATED}/crate.gltf ${TESS_DEMO_GENERATED}/crate.lmp.gltf ${TESS_DEMO_GENERATED}/cratewood.png
    ${TESS_DEMO_GENERATED}/cratelight.png ${TESS_DEMO_GENERATED}/crateenv0.png ${TESS_DEMO_GENERATED}/crateenv1.png
    ${TESS_DEMO_GENERATED}/panel.png ${TESS_DEMO_GENERATED}/gauge.png
    ${TESS_DEMO_GENERATED}/shadow.png ${TESS_DEMO_GENERATED}/dropshadow.png ${TESS_DEMO_GENERATED}/footprint.png ${TESS_DEMO_GENERATED}/zsheet.png
    ${TESS_DEMO_GENERATED}/skydome.gltf ${TESS_DEMO_GENERATED}/horizonband.gltf ${TESS_DEMO_GENERATED}/cloudshell.gltf
    ${TESS_DEMO_GENERATED}/grasstuft.gltf
    ${TESS_DEMO_GENERATED}/bubble.gltf ${TESS_DEMO_GENERATED}/bubbleouter.gltf
    ${TESS_DEMO_GENERATED}/button.gltf ${TESS_DEMO_GENERATED}/cannon.gltf ${TESS_DEMO_GENERATED}/charger.gltf
    ${TESS_DEMO_GENERATED}/door.gltf ${TESS_DEMO_GENERATED}/marker.gltf ${TESS_DEMO_GENERATED}/camactor.gltf ${TESS_DEMO_GENERATED}/farwall.gltf
    ${TESS_DEMO_GENERATED}/jumble.gltf ${TESS_DEMO_GENERATED}/shopfigure.gltf ${TESS_DEMO_GENERATED}/talkfigure.gltf
    ${TESS_DEMO_GENERATED}/playerfigure.gltf
    ${TESS_DEMO_GENERATED}/spherefront.gltf ${TESS_DEMO_GENERATED}/sphereback.gltf
    ${TESS_DEMO_GENERATED}/turret.gltf ${TESS_DEMO_GENERATED}/turretwreck.gltf
    ${TESS_DEMO_GENERATED}/floatcrate.gltf ${TESS_DEMO_GENERATED}/pool.gltf
    ${TESS_DEMO_GENERATED}/reactcrate1.gltf ${TESS_DEMO_GENERATED}/reactcrate2.gltf
    ${TESS_DEMO_GENERATED}/reactcrate3.gltf ${TESS_DEMO_GENERATED}/reactbroken.gltf
    ${TESS_DEMO_GENERATED}/cratedamage0.png ${TESS_DEMO_GENERATED}/cratedamage1.png
    ${TESS_DEMO_GENERATED}/cratedamage2.png ${TESS_DEMO_GENERATED}/cratedamage3.png
    ${TESS_DEMO_GENERATED}/hbm_config.bin ${TESS_DEMO_GENERATED}/hbm_home.bin ${TESS_DEMO_GENERATED}/hbm_speakerse.bin
    ${TESS_DEMO_GENERATED}/hbm_homebuttonse.bin)
# The home-button menu's packages: the shared one and a layout for each console language.
set(TESS_DEMO_HBM_PACKAGES homemenurevpackage_world)
foreach(suffix jp eng ger fra spa ita ned)
  list(APPEND TESS_DEMO_PICTURES ${TESS_DEMO_GENERATED}/hbm_homebtn_${suffix}.bin)
  list(APPEND TESS_DEMO_HBM_PACKAGES homemenurevpackage_${suffix})
endforeach()
foreach(picture sky_top sky_bottom sky_nx sky_px sky_pz sky_nz sun lens fireball fire streak glow snowflakes glowdisc
        halo laser muzzle ring arc arcglow ray halftone oldfilm blemish0 blemish1 blemish2 blemish3 domesky horizon clouds grass
        reticlering reticlewedge reticlearrow textflash textsprite textsparkle textblob coins tintwhite tintclear
        leaves windcone1 windcone2 ripple water L1_Concept01 L1_Concept02 L1_Concept03 L1_Concept04 L1_Concept05
        L2_Concept01 L2_Concept02 L2_Concept03 L2_Concept04 L2_Concept05 concept_card concept_gray concept_colour
        music_note_gray music_note_colour skid bubble_inside bubble_outside bubbleskin fe_level fe_options fe_load
        fe_more fe_shop fe_credits fe_lock fe_wave fe_shorl fe_star fe_minigames fe_asteroids fe_shakey fe_junk
        fe_sneaky fe_band storywipe storydisc)
  list(APPEND TESS_DEMO_PICTURES ${TESS_DEMO_GENERATED}/${picture}.png)
endforeach()
foreach(i RANGE 0 28)
  string(LENGTH "${i}" digits)
  if(digits EQUAL 1)
    set(i "0${i}")
  endif()
  list(APPEND TESS_DEMO_PICTURES ${TESS_DEMO_GENERATED}/bonus_icon_${i}.png)
endforeach()
add_custom_command(OUTPUT ${TESS_DEMO_PICTURES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_DEMO_GENERATED}
  COMMAND revtool demo-sources ${TESS_DEMO_GENERATED}
  DEPENDS revtool
  COMMENT "Generating the demo's pictures and sounds"
  VERBATIM)
# The demo's font: DejaVu Sans (Debian's fonts-dejavu-core) rasterised by fontbuild
# at build time, so FreeType stays in the tool; the manifest's `font` line packs it.
set(TESS_DEMO_TTF /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH "TrueType font of the demo disc")
if(NOT EXISTS ${TESS_DEMO_TTF})
  message(FATAL_ERROR "The demo disc's font ${TESS_DEMO_TTF} is missing (Debian package fonts-dejavu-core)")
endif()
set(TESS_DEMO_FONT ${TESS_DEMO_GENERATED}/demofont.font)
add_custom_command(OUTPUT ${TESS_DEMO_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_DEMO_GENERATED}
  COMMAND fontbuild ${TESS_DEMO_TTF} ${TESS_DEMO_FONT} --size 20 --unicode
  DEPENDS fontbuild ${TESS_DEMO_TTF}
  COMMENT "Building the demo's font"
  VERBATIM)
# The sounds and music: audiobuild synthesises the effects and composes the music as MIDI, rendered with
# FluidSynth and the General MIDI SoundFont (Debian's fluid-soundfont-gm); renderings are cached by the hash
# of their MIDI and the SoundFont, so that a rebuilt disc renders nothing again.
set(TESS_DEMO_SOUNDFONT /usr/share/sounds/sf2/FluidR3_GM.sf2 CACHE FILEPATH "General MIDI SoundFont of the demo disc's music")
if(NOT EXISTS ${TESS_DEMO_SOUNDFONT})
  message(FATAL_ERROR "The demo disc's SoundFont ${TESS_DEMO_SOUNDFONT} is missing (Debian package fluid-soundfont-gm)")
endif()
set(TESS_DEMO_AUDIO ${TESS_DEMO_GENERATED}/audio/audio.stamp)
# FluidSynth's OpenMP threads are kept to one: a ThreadSanitizer build of the tool would report the races of
# that uninstrumented library as its own.
add_custom_command(OUTPUT ${TESS_DEMO_AUDIO}
  COMMAND ${CMAKE_COMMAND} -E env OMP_NUM_THREADS=1
          $<TARGET_FILE:audiobuild> ${CMAKE_SOURCE_DIR}/data/demo/audio/sounds.txt ${TESS_DEMO_SOUNDFONT}
          ${CMAKE_BINARY_DIR}/audio-cache ${TESS_DEMO_GENERATED}/audio
  COMMAND ${CMAKE_COMMAND} -E touch ${TESS_DEMO_AUDIO}
  DEPENDS audiobuild ${CMAKE_SOURCE_DIR}/data/demo/audio/sounds.txt
  COMMENT "Making the demo's sounds and music"
  VERBATIM)
file(GLOB TESS_DEMO_GENERATED_TEXTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/demo/generated/*)
# One copy for both packages: two copies of the same folder at once can fail.
set(TESS_DEMO_TEXTS_COPIED ${TESS_DEMO_GENERATED}/texts.stamp)
add_custom_command(OUTPUT ${TESS_DEMO_TEXTS_COPIED}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data/demo/generated ${TESS_DEMO_GENERATED}
  COMMAND ${CMAKE_COMMAND} -E touch ${TESS_DEMO_TEXTS_COPIED}
  DEPENDS ${TESS_DEMO_GENERATED_TEXTS} ${TESS_DEMO_PICTURES}
  COMMENT "Copying the demo's manifests and texts"
  VERBATIM)
foreach(name media music dancer residentpackage s_generic demolevel "pause menu world" translevel
        demotrans storylevel storytrans hazardlevel bladeyard respawnlevel steplevel shadowlevel camlevel platlevel skylevel hudlevel liftlevel
        boomlevel pickuplevel glowlevel glowbinary hazelevel
        halolevel
        arclevel
        filmlevel
        rotatelevel
        enemylevel
        enemyboxlevel
        flicklevel
        enemyyard
        familyyard
        guardyard
        wanderyard
        rushyard
        spityard
        armouryard
        npclevel
        moveslevel
        swinglevel
        spinlevel
        domelevel
        buttonlevel
        cranklevel
        winchlevel
        cannonlevel
        pointerlevel
        reticlelevel
        textlevel
        countlevel
        flightlevel
        fuellevel
        lanlevel
        tintlevel
        leaflevel
        boblevel
        sidelevel
        contlevel democontinue
        "credits world" m_crd
        selectlevel
        tubelevel
        trailslevel
        liquidslevel
        shakelevel
        giantlevel
        bosslevel
        rooflevel
        reflectlevel
        fountlevel
        sparklevel
        gooplevel
        actionlevel
        hitlevel
        doorlevel
        talklevel
        cutlevel
        reactlevel
        turretlevel
        drivelevel
        swooplevel
        holdlevel
        grouplevel
        fxlevel
        miniasteroids
        "fennband world" "fennband transition world"
        miniwakeyshakey
        miniscrapscramble
        minisneakysneaky
        marketlevel
        story2 storytrans4
        story3 storytrans7
        # The story's fourth and fifth levels and the camera story transition between them.
        story4 storytrans8 story5
        story6 m_story6
        verbyard
        "full frontend levels world" s_front_end m_fnd
        "full frontend shop world_world" "full frontend shop world_l1_sector" "full frontend shop world_l2_sector"
        "full frontend shop world_l3_sector" "full frontend shop world_l4_sector" "full frontend shop world_l5_sector"
        "full frontend shop world_l6_sector" "full frontend shop world_l7_sector" "full frontend shop world_l8_sector"
        "full frontend shop world_l9_sector" "full frontend shop world_ex1_sector" "full frontend shop world_ex2_sector"
        "full frontend shop world_ex3_sector" "full frontend shop world_ex4_sector" "full frontend shop world_ex5_sector"
        "full frontend shop world_ex6_sector" "full frontend shop world_ex7_sector" "full frontend shop world_ex8_sector"
        ${TESS_DEMO_HBM_PACKAGES}
        s_game s_band s_vehicles s_minigames m_l1 m_l2 m_l3 m_l4 m_l5 m_l6 m_l7 m_l8 m_l9 m_band
        )
  set(out ${TESS_DISC_DIR}/PACKAGES_REV/${name}.rev)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_DISC_DIR}/PACKAGES_REV
    COMMAND revtool pack ${TESS_DEMO_GENERATED}/${name}.manifest ${out}
    DEPENDS revtool ${TESS_DEMO_PICTURES} ${TESS_DEMO_FONT} ${TESS_DEMO_TEXTS_COPIED} ${TESS_DEMO_AUDIO}
    COMMENT "Packing ${name}.rev"
    VERBATIM)
  list(APPEND TESS_DEMO_PACKAGES ${out})
endforeach()
# The health pages and the legal page are localised: one copy in the folder of each language the game boots in.
# So is the front end's logo package.
foreach(language us f e)
  foreach(name healthwarningscreen legalscreen localfrontendlogo_world)
    set(out ${TESS_DISC_DIR}/PACKAGES_REV/${language}/${name}.rev)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_DISC_DIR}/PACKAGES_REV/${language}
      COMMAND revtool pack ${TESS_DEMO_GENERATED}/${name}.manifest ${out}
      DEPENDS revtool ${TESS_DEMO_PICTURES} ${TESS_DEMO_FONT} ${TESS_DEMO_TEXTS_COPIED}
      COMMENT "Packing ${language}/${name}.rev"
      VERBATIM)
    list(APPEND TESS_DEMO_PACKAGES ${out})
  endforeach()
endforeach()
set(TESS_DEMO_MOVIE ${TESS_DISC_DIR}/MOVIES/demo.thp)
add_custom_command(OUTPUT ${TESS_DEMO_MOVIE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_DISC_DIR}/MOVIES
  COMMAND revtool movie ${TESS_DEMO_MOVIE} 8 ${TESS_DEMO_MOVIE_FRAMES} --wav ${TESS_DEMO_GENERATED}/chime.wav --adpcm
  DEPENDS revtool ${TESS_DEMO_PICTURES}
  COMMENT "Writing the demo movie"
  VERBATIM)
list(APPEND TESS_DEMO_PACKAGES ${TESS_DEMO_MOVIE})
# The four logo movies the game plays at boot, half a second each, from the demo movie's frames, each with
# its own two notes.
set(TESS_DEMO_LOGO_FRAMES_0 0 1 2 3)
set(TESS_DEMO_LOGO_FRAMES_1 4 5 6 7)
set(TESS_DEMO_LOGO_FRAMES_2 3 2 1 0)
set(TESS_DEMO_LOGO_FRAMES_3 7 6 5 4)
set(logo 0)
foreach(name lbnin vmr plor quarn)
  set(frames)
  foreach(i ${TESS_DEMO_LOGO_FRAMES_${logo}})
    list(APPEND frames ${TESS_DEMO_GENERATED}/movie0${i}.png)
  endforeach()
  set(out ${TESS_DISC_DIR}/videorev/${name}.thp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_DISC_DIR}/videorev
    COMMAND revtool movie ${out} 8 ${frames} --wav ${TESS_DEMO_GENERATED}/logo${logo}.wav
    DEPENDS revtool ${TESS_DEMO_PICTURES}
    COMMENT "Writing the logo movie ${name}.thp"
    VERBATIM)
  list(APPEND TESS_DEMO_PACKAGES ${out})
  math(EXPR logo "${logo} + 1")
endforeach()
# The front end's attract movie, played after 30 s without input: the demo movie's frames, one second.
set(TESS_DEMO_ATTRACT ${TESS_DISC_DIR}/videorev/Attract.thp)
add_custom_command(OUTPUT ${TESS_DEMO_ATTRACT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_DISC_DIR}/videorev
  COMMAND revtool movie ${TESS_DEMO_ATTRACT} 8 ${TESS_DEMO_MOVIE_FRAMES}
  DEPENDS revtool ${TESS_DEMO_PICTURES}
  COMMENT "Writing the attract movie"
  VERBATIM)
list(APPEND TESS_DEMO_PACKAGES ${TESS_DEMO_ATTRACT})

include(${CMAKE_SOURCE_DIR}/data/demo/speech/speech.cmake)

add_custom_target(disc ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TESS_DISC_DIR}
  DEPENDS ${TESS_DEMO_PACKAGES}
  COMMENT "Assembling the demo disc")
