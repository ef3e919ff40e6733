#ifndef MOSSFERN_SLIDESHOW_SYSTEM_MONITOR_LAYOUT_H
#define MOSSFERN_SLIDESHOW_SYSTEM_MONITOR_LAYOUT_H

#include "slideshow/monitor_layout.h"

// The virtual screen and the monitors that show it, as the system reports
// them now: the full-screen collage's canvas and where it places pictures.
MonitorLayout SystemMonitorLayout();

#endif
