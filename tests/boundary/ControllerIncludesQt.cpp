// SPDX-License-Identifier: MIT
// Compiled with the controller's own flags, this file must not build: the controller reaches
// Qt only through the toolkit layer, so no Qt header is on its include path.

#include "MyTableController.h"

#include AUV_QT_HEADER
