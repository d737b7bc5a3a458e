# Warnings are fixed, not silenced: every target of ours gets them through vx_target_defaults().
set(VX_WARNINGS -Wall -Wextra)

if(VX_SANITIZE)
  # -O1 keeps sanitized test runs quick while stack traces stay readable.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -O1)
  add_link_options(-fsanitize=address,undefined)
endif()

function(vx_target_defaults target)
  target_compile_options(${target} PRIVATE ${VX_WARNINGS})
endfunction()
