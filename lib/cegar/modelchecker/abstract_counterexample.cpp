// Abstract counterexamples.
#include "abstract_counterexample.h"
