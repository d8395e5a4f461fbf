# What a layer's files may include, checked line by line (cmake -P). The
# include folders (cmake/Layers.cmake) keep a layer from seeing the layers it
# does not link, but not from two other ways out: Qt's modules share one
# include folder, so <QtWidgets/QWidget> compiles wherever Qt Core does
# (<QWidget> alone does not: each module's own folder comes with it), and a
# path relative to the file ("../platform/qtscreen.h") reaches any folder.
# Both fail here.
#
#   cmake -DLAYER=core -DQT="QtCore;QtGui" -DFOLDER=src/core -P CheckIncludes.cmake
#   cmake -DLAYER=core -DQT="QtCore;QtGui" -DFILES="a.h;b.cpp" -P CheckIncludes.cmake
#
# QT: the Qt modules the layer may include, by folder name; "*" for any.
# FOLDER: every .h and .cpp below it; FILES: these files. Fails, naming every
# offending line, when a file includes another Qt module or any path with "..".
cmake_minimum_required(VERSION 3.25)
if(NOT LAYER OR NOT QT OR (NOT FOLDER AND NOT FILES))
  message(FATAL_ERROR "usage: cmake -DLAYER=name -DQT=modules (-DFOLDER=dir | -DFILES=list) -P CheckIncludes.cmake")
endif()
if(FOLDER)
  file(GLOB_RECURSE FILES ${FOLDER}/*.h ${FOLDER}/*.cpp)
endif()

set(problems "")
foreach(file IN LISTS FILES)
  file(STRINGS ${file} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
      continue()
    endif()
    set(included "${CMAKE_MATCH_2}")
    if(included MATCHES "(^|/)\\.\\.(/|$)")
      string(APPEND problems "${file}:${number}: \"${included}\" reaches another folder by a relative path; "
        "include a layer by its name (\"core/...\"), which compiles only where the layer may see it\n")
    elseif(NOT QT STREQUAL "*" AND included MATCHES "^(Qt[A-Za-z0-9]+)/")
      set(module ${CMAKE_MATCH_1})
      if(NOT module IN_LIST QT)
        list(JOIN QT ", " allowed)
        string(APPEND problems "${file}:${number}: <${included}> is Qt's ${module}, which the ${LAYER} layer "
          "must not use (it may use ${allowed})\n")
      endif()
    endif()
  endforeach()
endforeach()
if(problems)
  # One line each, as written: a fatal error's text would be wrapped.
  message(NOTICE "${problems}")
  message(FATAL_ERROR "Includes the ${LAYER} layer may not have (above).")
endif()
