// Draws a render as the gallery shows it: a colour spectrogram with a logarithmic frequency axis from 40 Hz to
// 16 kHz, a time axis in seconds and a mark where the input stops, so that a musician sees at a glance where the
// notes sit, how bright or dark the sound is and how long it lasts.
//
//   vantaro-spectrogram <input.wav> <output.png> [--input-seconds 2]
//
// Every picture uses the same level scale (-6 dBFS, the phrase's peak, at the top of the colours, 78 dB of
// range), so pictures of different presets compare. The colours come in 6 dB steps: the pictures stay small on disk.

#include "tools/vantaro-spectrogram/Fft.h"
#include "editor/look/Palette.h"
#include "editor/look/UiFont.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <complex>
#include <iostream>
#include <vector>

namespace
{
    constexpr double lowestHz = 40.0, highestHz = 16000.0;
    constexpr double topDb = -6.0, rangeDb = 78.0, stepDb = 6.0;
    constexpr int plotWidth = 600, plotHeight = 200;
    constexpr int left = 44, top = 16, right = 10, bottom = 20;

    const char* usage = "usage: vantaro-spectrogram <input.wav> <output.png> [--input-seconds 2]\n";

    std::vector<float> readMono (const juce::File& file, double& sampleRate)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels == 0)
            return {};

        sampleRate = reader->sampleRate;
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);

        std::vector<float> mono ((size_t) buffer.getNumSamples(), 0.0f);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                mono[(size_t) i] += buffer.getSample (c, i) / (float) buffer.getNumChannels();

        return mono;
    }


    // Power spectra, one per picture column, centred on the column's time; scaled so that a full-scale sine
    // peaks at 0 dB.
    struct Stft
    {
        int size = 0;
        std::vector<std::vector<float>> columns;
    };

    Stft analyse (const std::vector<float>& x, int size, int columns)
    {
        Stft s { size, {} };
        std::vector<double> window ((size_t) size);
        double windowSum = 0;
        for (int i = 0; i < size; ++i)
            windowSum += window[(size_t) i] = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / size);

        const auto scale = 4.0 / (windowSum * windowSum);
        std::vector<std::complex<double>> frame ((size_t) size);

        for (int c = 0; c < columns; ++c)
        {
            const auto centre = (int) ((c + 0.5) * (double) x.size() / columns);
            for (int i = 0; i < size; ++i)
            {
                const auto k = centre - size / 2 + i;
                frame[(size_t) i] = juce::isPositiveAndBelow (k, (int) x.size()) ? x[(size_t) k] * window[(size_t) i] : 0.0;
            }

            fftInPlace (frame);
            auto& power = s.columns.emplace_back ((size_t) size / 2);
            for (int k = 0; k < size / 2; ++k)
                power[(size_t) k] = (float) (std::norm (frame[(size_t) k]) * scale);
        }

        return s;
    }

    // The level of one picture cell: the strongest bin the cell's frequency band covers, or, where the band is
    // narrower than a bin (the lowest rows), the spectrum interpolated at the cell's centre.
    double cellPower (const std::vector<float>& power, double binHz, double lowHz, double highHz)
    {
        const auto lo = lowHz / binHz, hi = highHz / binHz;

        if (hi - lo < 1.0)
        {
            const auto centre = 0.5 * (lo + hi);
            const auto k = juce::jlimit (0, (int) power.size() - 2, (int) centre);
            const auto f = juce::jlimit (0.0, 1.0, centre - k);
            return power[(size_t) k] * (1.0 - f) + power[(size_t) k + 1] * f;
        }

        double best = 0;
        for (auto k = (int) std::ceil (lo); k <= (int) hi && k < (int) power.size(); ++k)
            best = juce::jmax (best, (double) power[(size_t) k]);
        return best;
    }

    // Dark to bright through violet, red and amber: loud is light, silence is the page's background.
    juce::Colour colourFor (double unit)
    {
        static const juce::Colour stops[] = { backgroundColour, juce::Colour (0xFF3B0F70), juce::Colour (0xFF8C2981),
                                              juce::Colour (0xFFDE4968), juce::Colour (0xFFFE9F6D), juce::Colour (0xFFFCFDBF) };
        constexpr int last = (int) std::size (stops) - 1;
        const auto x = juce::jlimit (0.0, 1.0, unit) * last;
        const auto k = juce::jmin ((int) x, last - 1);
        return stops[k].interpolatedWith (stops[k + 1], (float) (x - k));
    }

    double yForHz (double hz)
    {
        return top + plotHeight * (1.0 - std::log (hz / lowestHz) / std::log (highestHz / lowestHz));
    }

    juce::Image draw (const std::vector<float>& x, double sampleRate, double inputSeconds)
    {
        // Long windows resolve the low notes, short ones the rhythm above them.
        const Stft bands[] = { analyse (x, 8192, plotWidth), analyse (x, 4096, plotWidth), analyse (x, 2048, plotWidth) };
        const double bandTopHz[] = { 160.0, 640.0, highestHz };

        juce::Image image (juce::Image::RGB, left + plotWidth + right, top + plotHeight + bottom, true);
        juce::Graphics g (image);
        g.fillAll (backgroundColour);

        for (int row = 0; row < plotHeight; ++row)
        {
            const auto ratio = highestHz / lowestHz;
            const auto highHz = lowestHz * std::pow (ratio, 1.0 - (double) row / plotHeight);
            const auto lowHz = lowestHz * std::pow (ratio, 1.0 - (double) (row + 1) / plotHeight);
            const auto centreHz = std::sqrt (lowHz * highHz);
            int band = 0;
            while (centreHz > bandTopHz[band])
                ++band;

            const auto& stft = bands[band];
            const auto binHz = sampleRate / stft.size;

            for (int column = 0; column < plotWidth; ++column)
            {
                const auto levelDb = 10.0 * std::log10 (juce::jmax (1.0e-12, cellPower (stft.columns[(size_t) column], binHz, lowHz, highHz)));
                const auto stepped = std::floor (levelDb / stepDb) * stepDb;
                image.setPixelAt (left + column, top + row, colourFor (1.0 + (stepped - topDb) / rangeDb));
            }
        }

        const auto seconds = (double) x.size() / sampleRate;
        const auto xForSeconds = [&] (double s) { return (float) (left + plotWidth * s / seconds); };

        g.setFont (uiFont (11.0f));

        // Frequency axis: the octaves a musician counts in, labelled in Hz.
        for (const auto hz : { 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0 })
        {
            const auto y = (float) yForHz (hz);
            g.setColour (fg (0.25f));
            g.drawHorizontalLine ((int) y, (float) left, (float) (left + plotWidth));
            g.setColour (fg (0.7f));
            const auto label = hz >= 1000.0 ? juce::String ((int) (hz / 1000.0)) + "k" : juce::String ((int) hz);
            g.drawText (label, 0, (int) y - 7, left - 6, 14, juce::Justification::centredRight, false);
        }

        g.setColour (fg (0.7f));
        g.drawText ("Hz", 0, 0, left - 6, top, juce::Justification::centredRight, false);

        // Time axis: a tick and a label every second.
        for (int s = 0; s <= (int) seconds; ++s)
        {
            const auto tx = xForSeconds (s);
            g.setColour (fg (0.7f));
            g.drawVerticalLine ((int) tx, (float) (top + plotHeight), (float) (top + plotHeight + 4));
            g.drawText (juce::String (s) + (s == (int) seconds ? " s" : ""), (int) tx - 20, top + plotHeight + 4, 40,
                        bottom - 4, juce::Justification::centred, false);
        }

        // Where the input stops: everything to the right is the memory and its tail.
        if (inputSeconds > 0.0 && inputSeconds < seconds)
        {
            const auto mx = xForSeconds (inputSeconds);
            const float dashes[] = { 4.0f, 3.0f };
            g.setColour (fg (0.9f));
            g.drawDashedLine ({ mx, (float) top, mx, (float) (top + plotHeight) }, dashes, 2, 1.0f);
            g.drawText ("input stops", (int) mx + 4, 0, 120, top, juce::Justification::centredLeft, false);
        }

        g.setColour (fg (0.5f));
        g.drawRect (left - 1, top - 1, plotWidth + 2, plotHeight + 2);
        return image;
    }
}

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray args (argv + 1, argc - 1);
    double inputSeconds = 0.0;

    if (args.size() != 2 && ! (args.size() == 4 && args[2] == "--input-seconds"))
    {
        std::cerr << usage;
        return 2;
    }

    if (args.size() == 4)
        inputSeconds = args[3].getDoubleValue();

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    double sampleRate = 0;
    const auto samples = readMono (cwd.getChildFile (args[0]), sampleRate);

    if (samples.empty() || sampleRate <= 0)
    {
        std::cerr << "vantaro-spectrogram: cannot read " << args[0] << '\n';
        return 1;
    }

    const auto image = draw (samples, sampleRate, inputSeconds);
    const auto output = cwd.getChildFile (args[1]);
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "vantaro-spectrogram: cannot write " << args[1] << '\n';
        return 1;
    }

    return 0;
}
