#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps the keyboard with the field the user is typing into when the window system takes the focus away and
// gives it back. Hosted in a DAW on a desktop, a click moves the X focus to the host's own window; the framework
// remembers which component had the focus at that moment (the editor: every press hands the focus back to it),
// the field then asks for the focus, and when the X focus comes back the framework restores the remembered
// component without telling the field. Keys would reach the editor, not the field: digits, Return and Escape
// would do nothing and the field would stay open. So whenever the focus comes back to the editor while a field
// is open, the field takes it.
//
// A field is open while it shows: every typed field of the editor (a value's, a name's) is shown only while it
// is being edited, and is hidden or removed when it commits or cancels.
namespace TypedFieldFocus
{
    inline juce::TextEditor* findOpenField (juce::Component& within)
    {
        for (auto* child : within.getChildren())
        {
            if (! child->isVisible())
                continue;

            if (auto* field = dynamic_cast<juce::TextEditor*> (child); field != nullptr && field->isEnabled() && ! field->isReadOnly())
                return field;

            if (auto* field = findOpenField (*child))
                return field;
        }

        return nullptr;
    }

    // A field heard its focus loss (the framework tells it later, through its message queue): true when that loss
    // was not the user leaving the field. Either the focus is back in the field already, or it went to none of our
    // components: the window system took the keyboard from our window, as a click-to-focus desktop does on every
    // click in a host (the click that opened the field included, in whatever order the host and we handle it).
    // The field then stays open, and takes the keys again when they come back (a KeyboardKeeper asks for them
    // when the host took them just after our own press). A press anywhere else in the editor still ends it, as
    // does a focus that moves to another of our components.
    inline bool focusLossKeepsFieldOpen (const juce::Component& field)
    {
        if (field.hasKeyboardFocus (false))
            return true;

        return field.isShowing() && juce::Component::getCurrentlyFocusedComponent() == nullptr;
    }

    // From the home component's focus callbacks, when it or one of its components gained the focus.
    inline void handToOpenField (juce::Component& home)
    {
        if (auto* field = findOpenField (home); field != nullptr && field->isShowing() && ! field->hasKeyboardFocus (false))
            field->grabKeyboardFocus();
    }

    // From the home component's keyPressed: keys that reach it while a field is open and not focused were meant
    // for the field (the window system gave them to our window before the focus came back to the field). The
    // field takes the focus and the key; false when there is no such field.
    inline bool passKeyToOpenField (juce::Component& home, const juce::KeyPress& key)
    {
        auto* field = findOpenField (home);

        if (field == nullptr || ! field->isShowing() || field->hasKeyboardFocus (false))
            return false;

        field->grabKeyboardFocus();
        return field->keyPressed (key);
    }

    // For the first moments after a press of ours (one that opened a field, or any press in the editor): a host
    // may move the X focus to its own window after we took it (it handles the window manager's "take the focus"
    // for that click later than we handled the click itself), sometimes without our window being told, and the
    // keys the user types next (a value, a name, Ctrl+Z) would go to the host. So for a short while the component
    // checks, ten times a second, that it (or one of its own) and our window have the keyboard, and asks for it
    // when none of our components has it or our window lost it. Once the user has pressed anywhere since, it
    // stops: the focus is theirs to move.
    class KeyboardKeeper final : private juce::Timer
    {
    public:
        KeyboardKeeper (juce::Component& componentToKeep, int forMilliseconds)
            : target (componentToKeep), duration (forMilliseconds) {}
        ~KeyboardKeeper() override { stopTimer(); }

        // Right after the press.
        void start()
        {
            startedAt = juce::Time::getMillisecondCounter();
            pressAtStart = lastPress();
            startTimer (100);
        }

        void stop() { stopTimer(); }

    private:
        void timerCallback() override
        {
            const auto elapsed = (juce::int64) (juce::Time::getMillisecondCounter() - startedAt);

            if (elapsed > duration || lastPress() != pressAtStart || ! target.isShowing())
            {
                stopTimer();
                return;
            }

            // A menu or another modal window of ours holds the keyboard while it shows; another of our components
            // that has the focus keeps it.
            if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
                return;

            if (juce::Component::getCurrentlyFocusedComponent() == nullptr)
                target.grabKeyboardFocus();
            else if (auto* peer = target.getPeer(); peer != nullptr && target.hasKeyboardFocus (true) && ! peer->isFocused())
                peer->grabFocus();
        }

        static juce::Time lastPress() { return juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime(); }

        juce::Component& target;
        const juce::int64 duration;
        juce::uint32 startedAt = 0;
        juce::Time pressAtStart;
    };

    // How long a field that just opened keeps the keyboard, and the editor after a press in it.
    inline constexpr int fieldKeepsKeyboardMilliseconds = 1500, editorKeepsKeyboardMilliseconds = 800;
}
