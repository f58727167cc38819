# Makes the page OUT.html with the command MAKER (a list; the page's name
# follows its arguments), then checks it in the browser with SCRIPT, against
# the viewer's picture VIEWER when given; the screenshot lands beside the
# page.
execute_process(COMMAND ${MAKER} ${OUT}.html RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "${MAKER} failed: ${made}")
endif()
execute_process(COMMAND ${NODE} ${SCRIPT} ${OUT}.html ${OUT}.png ${VIEWER} RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "the page ${OUT}.html failed in the browser")
endif()
