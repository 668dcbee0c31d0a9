"""What the scripted tests share, one module a purpose.

quendro_add_test (tests/AddTest.cmake) puts tests/support on PYTHONPATH for
every test, and bench/run.sh does the same for the benchmark, so a script
imports from here by name:

  waiting       wait_until: a condition polled until a deadline
  tools         the helper programs the harness runs, and their time limit
  folders       a home and XDG folders of their own for what a test starts
  xvfb          a private Xvfb (also a command for shell scripts)
  x11           the few Xlib calls that look at windows
  xserver       XServer: an X server the tests drive, private or the session's
  session_bus   a private D-Bus session bus
  desktop       a desktop session of the test's own; GNOME's window manager
  ui_layout     where the forms put their controls (also a command)
  program       Program (what the build hands the tests) and Quendro, the
                program running on an X server driven as a user drives it
  picture       the pixels of a screenshot
  stillness     whether screenshots show a screen standing still, but for
                what blinks or moves on a timer
  frame_edges   whether each edge of a frame shows in a screenshot at a scale
  output        what a run's output says: Qt's connection warnings,
                sanitizer reports, how the program ended
  expected      known_fault: a check that fails today for a reason outside
                the tested code
  strace        which files a traced process opened, and its folder listings
  stalling_share  a real FUSE mount that stops answering on demand, as a
                network share does while its server is away (python3-fusepy)
  atspi         a screen reader's view of the program (needs python3-pyatspi)
  wine_session  the Wine session of a Windows test run (also a command)
  wine_program  the program under Wine, driven as Quendro is
  hardening     the hardening a shipped binary carries, read back (also a command)
"""
