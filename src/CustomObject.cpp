/*
 * Defines the process-wide hooks pointer, null until other code sets it.
 */
#include "CustomObject.h"

CustomObjectHooks* customObjectHooks = nullptr;
