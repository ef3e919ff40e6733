/*
 * Defines the shared module handle, null until the entry stores it.
 */
#include "host/app_instance.h"

HINSTANCE app_instance = nullptr;
