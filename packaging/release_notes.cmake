# Files made at configure time from the project's own texts, so that each is written once.

# CHANGELOG.md ("## VERSION (YYYY-MM-DD)" headings, "- " bullets, continuation lines indented by
# two) as a Debian changelog. Sets QEP_RELEASE_VERSION and QEP_RELEASE_DATE to the latest entry,
# which must be the project's version.
function(qep_release_notes source output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} lines)
  set(text "")
  set(trailer "")
  set(latest "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
      set(version ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_2})
      math(EXPR month "1${CMAKE_MATCH_3} - 100")
      math(EXPR day "1${CMAKE_MATCH_4} - 100")
      if(NOT latest)
        set(latest ${version})
        set(QEP_RELEASE_DATE "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}" PARENT_SCOPE)
      endif()
      # The day of the week (Sakamoto's method), for the RFC 5322 date Debian wants.
      set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
      math(EXPR index "${month} - 1")
      list(GET offsets ${index} offset)
      set(y ${year})
      if(month LESS 3)
        math(EXPR y "${y} - 1")
      endif()
      math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
      set(weekdays Sun Mon Tue Wed Thu Fri Sat)
      set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
      list(GET weekdays ${weekday} weekday_name)
      list(GET months ${index} month_name)
      string(APPEND text "${trailer}qepedit (${version}) unstable; urgency=medium\n\n")
      set(date "${weekday_name}, ${day} ${month_name} ${year} 12:00:00 +0000")
      set(trailer "\n -- ${QEP_PACKAGE_MAINTAINER}  ${date}\n\n")
    elseif(version AND line MATCHES "^- (.*)$")
      string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    elseif(version AND line MATCHES "^  (.*)$")
      string(APPEND text "    ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  if(NOT latest STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md: the latest entry is '${latest}', not the project's "
                        "version ${PROJECT_VERSION}")
  endif()
  set(QEP_RELEASE_VERSION ${latest} PARENT_SCOPE)
  string(APPEND text "${trailer}")
  string(STRIP "${text}" text)
  file(WRITE ${output} "${text}\n")
endfunction()

# LICENSE (the MIT licence: a title, a copyright line, the terms) in Debian's machine-readable
# copyright format, where that licence is called Expat.
function(qep_debian_copyright source output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} licence)
  if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]*)\n\n(.*)$")
    message(FATAL_ERROR "LICENSE: not the MIT licence with one copyright line")
  endif()
  set(holder ${CMAKE_MATCH_1})
  string(STRIP "${CMAKE_MATCH_2}" terms)
  string(REPLACE "\n\n" "\n.\n" terms "${terms}")
  string(REPLACE "\n" "\n " terms "${terms}")
  file(WRITE ${output}
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: qepedit\n"
       "Source: ${QEP_HOMEPAGE}\n"
       "\n"
       "Files: *\n"
       "Copyright: ${holder}\n"
       "License: Expat\n"
       " ${terms}\n"
       "\n"
       "Files: tools/qeptool/*\n"
       "Copyright: ${holder}\n"
       "License: GPL-3+\n"
       "Comment: qeptool's own code is under the Expat licence above, but qeptool\n"
       " reduces colours with libimagequant, which is under GPL-3+; qeptool as built\n"
       " and shipped here is therefore distributed under GPL-3+.\n"
       "\n"
       "License: GPL-3+\n"
       " This program is free software: you can redistribute it and/or modify it\n"
       " under the terms of the GNU General Public License as published by the Free\n"
       " Software Foundation, either version 3 of the License, or (at your option)\n"
       " any later version.\n"
       " .\n"
       " On Debian systems, the complete text of the GNU General Public License\n"
       " version 3 can be found in /usr/share/common-licenses/GPL-3.\n")
endfunction()
