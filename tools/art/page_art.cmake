# sparlink_page_art: draws the adapter property page's bitmaps into adapter/resources/bitmaps.
# Regenerate them after changing the art with the target sparlink_page_bitmaps; the build never
# reruns it, and sparlink_page_art_reproduces_committed_bitmaps fails while the committed files
# differ from what the tool draws.
add_library(sparlink_page_art_drawing STATIC src/page_art.cpp)
target_link_libraries(sparlink_page_art_drawing PUBLIC lindrel_art_drawing PRIVATE lindrel_warnings)

add_executable(sparlink_page_art src/page_main.cpp)
target_link_libraries(sparlink_page_art PRIVATE sparlink_page_art_drawing lindrel_warnings)

set(sparlink_page_bitmap_dir ${PROJECT_SOURCE_DIR}/adapter/resources/bitmaps)
add_custom_target(sparlink_page_bitmaps
  COMMAND ${CMAKE_COMMAND} -E make_directory ${sparlink_page_bitmap_dir}
  COMMAND sparlink_page_art --out ${sparlink_page_bitmap_dir}
  COMMENT "Drawing the property page's bitmaps into adapter/resources/bitmaps"
  VERBATIM)

lindrel_add_test(NAME sparlink_page_art_test SOURCES tests/page_art_test.cpp LIBS sparlink_page_art_drawing)
if(TARGET sparlink_page_art_test)
  target_compile_definitions(sparlink_page_art_test PRIVATE "PAGE_BITMAP_DIR=\"${sparlink_page_bitmap_dir}\"")
endif()

if(BUILD_TESTING)
  add_test(NAME sparlink_page_art_reproduces_committed_bitmaps
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:sparlink_page_art> -DOUT=${CMAKE_CURRENT_BINARY_DIR}/page_art_output
            -DCOMMITTED=${sparlink_page_bitmap_dir} -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/compare_page_output.cmake)
  set_tests_properties(sparlink_page_art_reproduces_committed_bitmaps PROPERTIES TIMEOUT 120)
endif()
