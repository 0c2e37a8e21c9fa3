# The browser build's settings (scripts/web configures with cmake/toolchain-web.cmake).
# The app catches exceptions at its top, which wasm does only when they are compiled in.
# -Wshadow=local is GCC's; the coroutines come from <experimental/coroutine> on purpose.
add_compile_options(-fexceptions -Wno-unknown-warning-option -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# pt_web_site(TARGET): links TARGET for the browser and writes the folder a static server
# serves (PT_WEB_SITE): our page, the JS loader, the wasm and the packed assets.
set(PT_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the web build writes the page and its files")
function(pt_web_site target)
  set(page ${PROJECT_SOURCE_DIR}/dist/web)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/web-library-funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/web-asyncify-only.txt
       "main\npt::RunApp*\npt::(anonymous namespace)::GameRun::*\npt::Window::WaitForNextFrame*\n")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sEXIT_RUNTIME=1
    # The frame loop (GameRun::Play) waits for the browser's next frame (Window::WaitForNextFrame):
    # only the functions on the way there can be suspended, so only they are instrumented. (The optimiser
    # usually inlines RunApp into main first; then the link warns that it matched nothing.)
    -sASYNCIFY=1 -sASYNCIFY_ONLY=@${CMAKE_CURRENT_BINARY_DIR}/web-asyncify-only.txt -sASYNCIFY_STACK_SIZE=65536
    # The data directory lives in IndexedDB; the page mounts and syncs it.
    -lidbfs.js -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
    "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
    # SDL2 built from source calls library functions that emscripten's own port pulls in (read
    # from a file: their names start with '$', which no build tool passes on unharmed).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_BINARY_DIR}/web-library-funcs.json
    # Every asset the game ships; the level descriptions are the level tool's input only.
    --preload-file ${PROJECT_SOURCE_DIR}/assets@/assets --exclude-file ${PROJECT_SOURCE_DIR}/assets/levels)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page}/index.html)
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${asset_files})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PT_WEB_SITE}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page}/index.html $<TARGET_FILE_DIR:${target}>/${target}.js
            $<TARGET_FILE_DIR:${target}>/${target}.wasm $<TARGET_FILE_DIR:${target}>/${target}.data ${PT_WEB_SITE}
    VERBATIM)
endfunction()
