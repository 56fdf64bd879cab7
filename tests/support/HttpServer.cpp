#include "support/HttpServer.h"
