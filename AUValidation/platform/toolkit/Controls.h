// SPDX-License-Identifier: MIT
#pragma once
// Windows and controls that a window layout provides as outlets.

#include <optional>
#include <string>
#include <vector>

#include "Object.h"

namespace toolkit {

struct Font {
    std::string name;
    double pointSize = 0;
};

// A font by family name and size; nothing when no such family exists.
std::optional<Font> fontWithName(const std::string& name, double pointSize);
// The system's fixed-pitch font at the given size.
Font userFixedPitchFontOfSize(double pointSize);

class Window : public Object {
public:
    virtual void makeKeyAndOrderFront(Object* sender) = 0;
    virtual void close() = 0;  // hides it; it can be shown again
    virtual bool isVisible() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual std::string title() const = 0;
    // The window's place and size as a text to keep, and the window put back from one: a frame
    // that no longer fits the screen is fitted into it, and a text that is no frame changes
    // nothing.
    virtual std::string frameDescriptor() const { return {}; }
    virtual void setFrameFromDescriptor(const std::string& descriptor) { static_cast<void>(descriptor); }
};

class Button : public Object {
public:
    // On for a ticked check box or toggle; off for a plain push button.
    virtual bool state() const = 0;
    virtual void setHidden(bool hidden) = 0;
    virtual bool isHidden() const = 0;
};

// A one-line text: a label the program sets, or a field the user types into. Texts are UTF-8.
class TextField : public Object {
public:
    virtual void setStringValue(const std::string& text) = 0;
    virtual std::string stringValue() const = 0;
    virtual void setHidden(bool hidden) = 0;
    virtual bool isHidden() const = 0;
    virtual void setToolTip(const std::string& text) = 0;
};

class ProgressIndicator : public Object {
public:
    virtual void setUsesThreadedAnimation(bool threaded) = 0;
    virtual void startAnimation(Object* sender) = 0;
    virtual void stopAnimation(Object* sender) = 0;
    // An indeterminate indicator shows that something goes on; a determinate one shows how
    // far it has come, from 0 to its maximum.
    virtual void setIndeterminate(bool indeterminate) = 0;
    virtual void setMaxValue(double maximum) = 0;
    virtual void setDoubleValue(double value) = 0;
};

class TextView : public Object {
public:
    virtual void setString(const std::string& text) = 0;
    virtual std::string string() const = 0;
    virtual void setFont(const Font& font) = 0;  // all of its text
    // Lines that contain one of these words stand out (bold, in an alert colour that stays
    // readable on the view's background), in the text set now and later.
    virtual void setMarkedLines(std::vector<std::string> words) = 0;
};

}  // namespace toolkit
