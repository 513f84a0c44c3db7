#include <QtGlobal>

// The resources are linked as object files of this library; nothing to call at run time.
