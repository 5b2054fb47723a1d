# wxWidgets 3.2 (GTK 3) from Debian, through wx-config: wx_base for the core,
# wx_gui (core + base) for the window.
find_program(WX_CONFIG wx-config REQUIRED)
execute_process(COMMAND ${WX_CONFIG} --cxxflags OUTPUT_VARIABLE _wx_cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${WX_CONFIG} --libs base OUTPUT_VARIABLE _wx_base_libs OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${WX_CONFIG} --libs core,base OUTPUT_VARIABLE _wx_gui_libs OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(_wx_cxxflags UNIX_COMMAND "${_wx_cxxflags}")
separate_arguments(_wx_base_libs UNIX_COMMAND "${_wx_base_libs}")
separate_arguments(_wx_gui_libs UNIX_COMMAND "${_wx_gui_libs}")

add_library(wx_base INTERFACE)
target_compile_options(wx_base INTERFACE ${_wx_cxxflags})
target_link_libraries(wx_base INTERFACE ${_wx_base_libs})

add_library(wx_gui INTERFACE)
target_compile_options(wx_gui INTERFACE ${_wx_cxxflags})
target_link_libraries(wx_gui INTERFACE ${_wx_gui_libs})
