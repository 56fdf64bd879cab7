#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;

// The author and date banner of a topic's page (empty when the topic shows neither).
QString GenerateAuthorDateBanner(TQxGenerator &gen, TQxTopic &topic);
