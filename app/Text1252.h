#pragma once
// The data layer's text is Windows-1252 bytes; the toolkit converts it (vcl/Windows1252.h).
#include "Windows1252.h"
