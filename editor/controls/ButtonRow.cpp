/*
 * Cuts the free width at rounded-down multiples, so leftover pixels are spread over the row.
 */
#include "editor/controls/ButtonRow.h"

void layoutButtonRow (juce::Rectangle<int> area, const std::vector<juce::Component*>& components)
{
    constexpr int spacing = 6;
    const auto n = (int) components.size();

    if (n <= 0)
        return;

    const auto available = juce::jmax (0, area.getWidth() - spacing * (n - 1));

    for (int k = 0; k < n; ++k)
    {
        // With 100 free pixels and three components the edges are 0, 33, 66 and 100: widths 33, 33
        // and 34.
        const auto start = k * available / n;
        const auto end = (k + 1) * available / n;

        if (auto* component = components[(size_t) k])
            component->setBounds (area.getX() + spacing * k + start, area.getY() + 2, juce::jmax (0, end - start),
                                  juce::jmax (0, area.getHeight() - 4));
    }
}
