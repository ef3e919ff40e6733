#ifndef MOSSFERN_PLUGINS_SUSIE_RESULT_H
#define MOSSFERN_PLUGINS_SUSIE_RESULT_H

// The result codes of a Susie plug-in's GetPictureInfo, GetPicture and
// ConfigurationDlg, as every host reads them. The host and the plug-ins we
// build share this one list; it needs no Win32, so the portable decoding
// code returns the same numbers.
enum SusieResult {
    SusieNotProvided = -1,
    SusieSuccess = 0,
    SusieAborted = 1,  // the progress callback asked to stop
    SusieUnknownFormat = 2,
    SusieBrokenData = 3,
    SusieOutOfMemory = 4,  // also: a picture too large to hold
    SusieMemoryError = 5,
    SusieReadError = 6,
    SusieInternalError = 8,
};

#endif
