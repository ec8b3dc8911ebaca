#include "editor/PlaceholderPage.h"

#include "editor/PageGeometry.h"
#include "editor/Palette.h"

PlaceholderPage::PlaceholderPage (int pageIndex) : header (pageIndex)
{
    addAndMakeVisible (header);
    forwardHeaderActions (header, *this);
}

void PlaceholderPage::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void PlaceholderPage::resized()
{
    PageGeometry::takeHeader (getLocalBounds(), header);
}
