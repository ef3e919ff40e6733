#ifndef MOSSFERN_HOST_APP_INSTANCE_H
#define MOSSFERN_HOST_APP_INSTANCE_H

#include <windows.h>

// The module's instance handle, recorded by the entry before anything reads it.
extern HINSTANCE app_instance;

#endif
