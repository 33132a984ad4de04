#!/bin/sh
# Runs a build tool with the address layout fixed. qmlcachegen orders part of the C++ it
# writes by where objects lie in memory, so under address randomization every run writes a
# different file and its compile never comes from ccache. Where the system does not allow
# fixing the layout (some containers), the tool runs as it is.
if setarch -R true 2>/dev/null; then
  exec setarch -R "$@"
fi
exec "$@"
