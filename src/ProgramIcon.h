#pragma once

#include <QIcon>

// The program's icon (a ruled sheet with a pencil), sharp at any size and
// scale: drawn from its vector source, with the pictures made from it at the
// usual sizes for when no SVG support is installed.
QIcon programIcon();
