#pragma once

#include <QIcon>

// The program's icon (a ruled sheet with a pencil), sharp at any size and
// scale: the pictures made from its drawing at the usual sizes where one fits
// exactly, the drawing itself at every other size.
QIcon programIcon();
