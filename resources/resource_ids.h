#ifndef MOSSFERN_RESOURCES_RESOURCE_IDS_H
#define MOSSFERN_RESOURCES_RESOURCE_IDS_H

// String 1: the saver's display name.
#define IDS_SAVER_NAME 1

#endif
