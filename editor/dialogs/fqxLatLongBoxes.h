#pragma once

// The latitude and longitude boxes of every map editor (the map paragraph, the add-paragraph
// dialog's map page, the new-topic page): one key filter and one cleaning of their text, so that
// the three places cannot drift apart. The rules themselves are LatLongKeyAllowed and
// LatLongBoxText (uqxObjectOptions.h).

#include <QObject>

#include <functional>

class QChar;
class QEvent;
class QLineEdit;

// The key filter applied to one typed character of the box: false drops it; `key` is what to type
// otherwise (the system's decimal separator becomes ".").
bool LatLongBoxKeyPress(QLineEdit *box, QChar &key);

// After a change of the box: a pasted "lat,long" pair keeps the box's own half and a text that
// is no number becomes "0.0". The box takes the cleaned text with `updating` set, so that its
// change handler does not run again; true when its text was replaced.
bool CleanLatLongBox(QLineEdit *box, bool latitude, bool &updating);

// Installed on the boxes, passes only what LatLongBoxKeyPress lets through. Shortcuts, moves,
// Delete and Backspace keep their own meaning.
class TQxLatLongKeyFilter : public QObject
{
public:
    explicit TQxLatLongKeyFilter(QObject *parent);
    // Filters the keys of both boxes.
    void Attach(QLineEdit *latitude, QLineEdit *longitude);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
