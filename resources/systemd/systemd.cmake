# The systemd user unit of the service (`systemctl --user enable --now hubvane`).
vx_install_configured(${CMAKE_CURRENT_LIST_DIR}/hubvane.service.in lib/systemd/user)
