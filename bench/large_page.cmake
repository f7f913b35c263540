# The engine's side is vantle-render's host of a windowless instance; no peer.
target_link_libraries(${target} PRIVATE vantle_render_host)
