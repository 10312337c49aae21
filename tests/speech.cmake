# The walks with the Orca screen reader (docs/speech.md): each starts a
# blind user's desktop of its own (a private display, session bus,
# accessibility bus, speech-dispatcher writing what it is given to a file,
# Orca), drives a program by keys alone and checks what Orca says at each
# step. Each leaves its transcript in build/<preset>/speech/<walk>/. A walk
# that lacks Orca or its tools is skipped (scripts/deps speech installs them).
set(speech ${CMAKE_CURRENT_SOURCE_DIR}/speech)

function(labs_speech_test walk)
  add_test(NAME speech_${walk}
           COMMAND ${python} ${speech}/walk_${walk}.py ${ARGN} ${PROJECT_BINARY_DIR}/speech/${walk})
  set_tests_properties(speech_${walk} PROPERTIES LABELS speech SKIP_RETURN_CODE 77 TIMEOUT 300)
endfunction()

if(e2e_speech_pages)
  labs_speech_test(textops_page ${LABS_SITE_DIR})
  labs_speech_test(console_page ${LABS_SITE_DIR})
endif()
if(e2e_speech_window AND TARGET textops)
  labs_speech_test(window $<TARGET_FILE:textops>)
endif()
