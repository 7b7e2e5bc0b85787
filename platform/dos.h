// The platform layer as the programs see it: our stand-in for MS-DOS and
// the PC-98.  Everything above this layer reaches the host only through
// these headers.
#pragma once

#include "platform/console.h"
#include "platform/dos_proc.h"
#include "platform/dos_signal.h"
#include "platform/dos_stream.h"
#include "platform/dosfs.h"
#include "platform/gfx.h"
#include "platform/keyboard.h"
#include "platform/lowmem.h"
#include "platform/printer.h"
