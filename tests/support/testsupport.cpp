#include "tempdatadir.h"
