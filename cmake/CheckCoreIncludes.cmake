# Fails when a source of the GUI-free core (bv7core) includes a header of the
# toolkit's GUI part, directly or through one of the project's own headers.
#
#   cmake -DSOURCE_DIR=<project> -DFILES=<file|file|...> -P CheckCoreIncludes.cmake
#
# The core links wxBase only; the headers it may take from the toolkit are listed
# here. A wxBase header the core newly needs goes into the list; a GUI header
# (wx/window.h, wx/button.h, wx/msgdlg.h, wx/progdlg.h, wx/textctrl.h, ...) means the
# code belongs to the window library.
set(ALLOWED_WX_HEADERS
  wx/arrstr.h wx/buffer.h wx/cmdline.h wx/crt.h wx/datetime.h wx/defs.h wx/dir.h
  wx/ffile.h wx/file.h wx/fileconf.h wx/filefn.h wx/filename.h wx/hashmap.h wx/intl.h
  wx/log.h wx/mstream.h wx/regex.h wx/sstream.h wx/stopwatch.h wx/strconv.h wx/stream.h
  wx/string.h wx/textfile.h wx/tokenzr.h wx/translation.h wx/txtstrm.h wx/uilocale.h
  wx/utils.h wx/wfstream.h wx/wxcrt.h)

set(_seen)
set(_bad)

function(_check_file file from)
  list(FIND _seen "${file}" _at)
  if(NOT _at EQUAL -1)
    return()
  endif()
  list(APPEND _seen "${file}")
  set(_seen "${_seen}" PARENT_SCOPE)
  file(STRINGS "${file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "#[ \t]*include[ \t]*<(wx/[^>]+)>")
      list(FIND ALLOWED_WX_HEADERS "${CMAKE_MATCH_1}" _ok)
      if(_ok EQUAL -1)
        list(APPEND _bad "${file}${from}: ${CMAKE_MATCH_1}")
      endif()
    elseif(_line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(_header "${SOURCE_DIR}/${CMAKE_MATCH_1}")
      if(EXISTS "${_header}")
        _check_file("${_header}" " (through ${file})")
      endif()
    endif()
  endforeach()
  set(_seen "${_seen}" PARENT_SCOPE)
  set(_bad "${_bad}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" FILES "${FILES}")
foreach(_file IN LISTS FILES)
  _check_file("${_file}" "")
endforeach()

if(_bad)
  list(JOIN _bad "\n  " _text)
  message(FATAL_ERROR "The GUI-free core includes headers of the toolkit's GUI part:\n  ${_text}\n"
                      "Move that code to the window library (a *Handlers.cpp file or ui/).")
endif()
