# ronda_layer(NAME SOURCES...) makes one layer's library. A layer whose sources
# are not written yet is an interface library, so the tree configures at every step.
function(ronda_layer name)
  if(ARGN)
    add_library(${name} STATIC ${ARGN})
    set(${name}_SCOPE PUBLIC PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE)
    set(${name}_SCOPE INTERFACE PARENT_SCOPE)
  endif()
endfunction()
