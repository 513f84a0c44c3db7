#include "core/exception.h"
