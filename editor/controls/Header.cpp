#include "editor/controls/Header.h"

Header::Header (int activePage)
{
    logo.isActive = activePage == fxPage;
    logo.setTitle ("fx");
    logo.onClick = [this] { if (onShowFx) onShowFx(); };
    addAndMakeVisible (logo);

    presetButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    presetButton.onPresetChosen = [this] (int index) { if (onPresetChosen) onPresetChosen (index); };
    addAndMakeVisible (presetButton);

    struct PageButton { FlatButton& button; IconPainter icon; int page; const char* title; std::function<void()>& action; };

    for (auto& [button, icon, page, title, action] : { PageButton { presetsButton, drawGridIcon, presetsPage, "presets", onShowPresets },
                                                       PageButton { modulationButton, drawWaveIcon, modulationPage, "modulation", onShowModulation },
                                                       PageButton { settingsButton, drawMenuIcon, settingsPage, "settings", onShowSettings } })
    {
        button.iconPainter = icon;
        button.isSelected = activePage == page;
        button.setTitle (title);
        button.onClick = [&callback = action] { if (callback) callback(); };
        addAndMakeVisible (button);
    }
}

void Header::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    logo.setBounds (0, (h - 16) / 2, 22, 16);

    const auto left = juce::jmin (w, 28);
    const auto gap = juce::jmin (w - left, 60);
    presetButton.setBounds (left + gap, (h - 18) / 2, juce::jlimit (0, 125, w - left - gap), 18);

    presetsButton.setBounds (w - 91, h / 2 - 11, 22, 22);
    modulationButton.setBounds (w - 54, h / 2 - 11, 22, 22);
    settingsButton.setBounds (w - 17, h / 2 - 11, 22, 22);
}
