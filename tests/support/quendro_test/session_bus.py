"""A private D-Bus session bus, as a desktop session has one, for whatever
needs one: the benchmark, the tests of the desktops' Open dialogs.

Without one, Qt would autolaunch a bus (dbus-launch) from inside whichever
program starts first and leave it running. The bus listens in a folder of the
caller's and can start only the services whose files lie in the folder it is
given, or none.
"""

import os
import subprocess

CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>{servicedir}
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def start(folder, services=None, **popen_args):
    """Starts dbus-daemon listening in folder, able to start the services
    described in the folder services; returns (process, address). popen_args
    go to subprocess.Popen (env, stderr, process_group, ...)."""
    config = os.path.join(folder, "session.conf")
    servicedir = f"\n  <servicedir>{services}</servicedir>" if services else ""
    with open(config, "w", encoding="utf-8") as f:
        f.write(CONFIG.format(folder=folder, servicedir=servicedir))
    process = subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, **popen_args)
    address = process.stdout.readline().decode().strip()
    process.stdout.close()
    if not address:
        process.kill()
        process.wait()
        raise RuntimeError("dbus-daemon did not start")
    return process, address
