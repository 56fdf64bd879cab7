#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// Paragraph objects that play media: HTML5 video and audio over media-library files or typed
// addresses, the two video services' player frames, animations and pasted short-video embed
// code. Each returns the object's markup and, where the kind sizes its wrapper, the CSS width
// through objW.

QString BrickVal_GenerateVideoH5(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                 QString &objW);
QString BrickVal_GenerateAudioH5(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                 QString &objW);
QString BrickVal_GenerateYouTube(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                 QString &objW);
// Design pages show a still placeholder that loads the video's thumbnail instead of the player.
QString BrickVal_GenerateVimeo(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                               QString &objW);
QString BrickVal_GenerateLottie(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                QString &objW);
// Published as pasted; design pages run it inside a sandboxed frame of its own.
QString BrickVal_GenerateTikTok(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                QString &objW);

// A video-service width or height: a bare number gets "px"; a value that is then not a length
// gives defValue.
QString PlayerLength(const QString &value, const QString &defValue);

// An example address of a video of the service (vimeo: the Vimeo player, else YouTube) for a
// player that has none yet; one for a French user interface, another for the other languages.
QString SampleVideoAddress(bool vimeo, const QString &uiLanguage);
