// Paragraph archives (".qxp").
#include "model/uqxSite.h"
