#include "cuddInt.h"
