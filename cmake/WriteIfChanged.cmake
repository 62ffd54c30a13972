# oz_write_if_changed(PATH CONTENT): writes a generated file only when its content
# changes, so that configuring again leaves it, and whatever depends on it, as it was.
function(oz_write_if_changed path content)
  file(WRITE ${path}.new "${content}")
  file(COPY_FILE ${path}.new ${path} ONLY_IF_DIFFERENT)
  file(REMOVE ${path}.new)
endfunction()
