#pragma once

// The rules of the object options of the add-paragraph dialog, without any widget: what the
// coordinate boxes take, which media box a chosen file fills, the captions and messages built
// from translated texts, the sample values, and what OK does with the options of the chosen
// model.

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

struct TQxAddParagraphResult;

// The key filter of the latitude and longitude boxes. `text` is the box's text and `caret` where
// the key goes. Backspace and digits pass; the decimal separator of the system becomes "."; "."
// passes while the text holds none; "-" passes at the start while the text holds none. False
// drops the key; `key` is what to type otherwise.
bool LatLongKeyAllowed(const QString &text, int caret, QChar &key, QChar systemSeparator);

// What a coordinate box shows after a change: a pasted "lat,long" pair keeps the box's own half
// (the part before the first "," for the latitude, after it for the longitude), and a text that
// is no decimal number becomes "0.0", but for the sign or point a number being typed begins with
// ("-", ".", "-."), which stays.
QString LatLongBoxText(const QString &text, bool latitude);

// The media box a chosen file fills, by its extension in any case: "edtObjMP3", "edtObjOgg" for
// audio; "edtObjMP4", "edtObjWebM", "edtObjOgv" for video. Empty for any other file.
QString MediaFileBox(const QString &fileName, bool video);
// The file filters ("name|patterns") and the refusals of the media browse buttons.
QString MediaFileFilter(bool video);
QString MediaFileRefusal(bool video);
// The caption over the media boxes: "Copy && paste the video link from internet or add your
// video file", the audio page's saying "audio" for "video" ("&&" stands for one "&").
QString MediaLinkCaption(bool video);
// The advice of the "About ... formats" links, in the message box's markup.
QString MediaFormatsMessage(bool video);

// The sample choices of a new poll: "Daily", "Weekly", "Monthly", "Yearly" in the user's
// language.
QStringList PollSampleChoices();
// The marker title taken from an address: the trimmed text between its first ":" and the next
// line break; empty without ":".
QString MapTitleOfAddress(const QString &address);
// The first line of a sample plan label: a plan's name.
QString PlanNameOfLabel(const QString &label);
// The moment of a count-down: the date of `date` at the time of `time`.
QDateTime EventMoment(const QDateTime &date, const QDateTime &time);
// The moment a new count-down starts with: two hours from `now`.
QDateTime EventStartMoment(const QDateTime &now);
// An animation address the object takes: https, ending with ".json" or ".lottie", letter case
// and surrounding blanks aside.
bool IsLottieJsonAddress(const QString &address);

// False when the options of the chosen model leave nothing to build (no model, a slider without
// pictures, percentages, key figures or plans all off, a site map showing nothing, no usable
// animation address, a form without fields): OK then says what the dialog is for.
bool ObjectOptionsComplete(const TQxAddParagraphResult &values);

// The map boxes that OK reads.
struct TQxMapTexts
{
    QString Latitude, Longitude, Title, Address;
};

// What OK answers for the chosen model.
struct TQxObjectOKVerdict
{
    enum TAnswer {
        Accept,
        // The box with its markup message (an error), the keyboard focus then goes to Focus.
        RefuseMessage,
        // The model is not one the dialog builds: it stays open without a word.
        RefuseSilently,
    };
    TAnswer Answer = Accept;
    QString Message;
    QString Focus;

    explicit operator bool() const { return Answer == Accept; }
};

// The object step of OK, once the title is set: checks the map's coordinates, keeps the single
// picture alone in the list, trims the names and media boxes, takes the animation address, turns
// a YouTube model with a Vimeo address into "Vimeo", puts the site map's HTML (made by
// `siteMap` from the two boxes) into the text, and accepts only the models it knows.
TQxObjectOKVerdict ObjectOKStep(TQxAddParagraphResult &values, const TQxMapTexts &map,
                                const std::function<QString(bool menu, bool hidden)> &siteMap);
