#include "HalfBandOversampler.h"
#include "Simd.h"

#include <cmath>

using brazier::simd::Mask;
using brazier::simd::Vec4;

namespace
{
    using Design = juce::dsp::FilterDesign<float>;

    // The framework's first (and only) 2x stage at maximum quality: transition
    // widths 0.10 and 0.12 halved for the first stage, stop bands at -90 and -75 dB.
    // Its direct branch holds the coefficients of the design's direct path, its
    // delayed branch those of the delayed path after the leading pure delay.
    void designCascade (HalfBandOversampler::Cascade& cascade, float transitionWidth, float stopbandDb)
    {
        const auto structure = Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);
        const int direct = structure.directPath.size();
        const int delayed = structure.delayedPath.size() - 1;
        // The framework splits its coefficient list as direct = total - total / 2.
        jassert (direct == delayed || direct == delayed + 1);
        jassert (direct <= HalfBandOversampler::maxStages);

        cascade = {};
        cascade.stages = direct;
        cascade.lastStageDirectOnly = direct != delayed;
        for (int k = 0; k < direct; ++k)
        {
            const float a = structure.directPath.getObjectPointer (k)->coefficients[0];
            const float b = k < delayed ? structure.delayedPath.getObjectPointer (k + 1)->coefficients[0] : 0.0f;
            cascade.alpha[k][0] = cascade.alpha[k][2] = a;
            cascade.alpha[k][1] = cascade.alpha[k][3] = b;
        }
    }

    const Mask& directLanes() noexcept
    {
        static const Mask mask { _mm_castsi128_ps (_mm_setr_epi32 (-1, 0, -1, 0)) };
        return mask;
    }

    const Mask& channelZeroLanes() noexcept
    {
        static const Mask mask { _mm_castsi128_ps (_mm_setr_epi32 (-1, -1, 0, 0)) };
        return mask;
    }

    // A cascade's coefficients and states in locals for one run of samples. With
    // the stage count fixed at compile time (`Stages` > 0, the designs this
    // oversampler makes) the loops unroll and the states stay in registers: each
    // stage's recurrence then waits on no store and load. `Stages` 0 takes the
    // count and the layout from the cascade at run time.
    template <int Stages, bool LastStageDirectOnly>
    struct CascadeRun
    {
        explicit CascadeRun (HalfBandOversampler::Cascade& c) noexcept : cascade (c)
        {
            for (int k = 0; k < stages(); ++k)
            {
                alpha[k] = Vec4::load (c.alpha[k]);
                state[k] = Vec4::load (c.state[k]);
            }
        }

        int stages() const noexcept { return Stages > 0 ? Stages : cascade.stages; }
        bool lastStageDirectOnly() const noexcept { return Stages > 0 ? LastStageDirectOnly : cascade.lastStageDirectOnly; }

        // Per lane and stage, as the framework's cascades:
        // output = alpha x input + state; state = input - alpha x output.
        // A lane without the stage (the delayed branch's missing last one) passes
        // its input through and keeps its state.
        forcedinline Vec4 run (Vec4 x) noexcept
        {
            const int last = stages() - 1;
            for (int k = 0; k < last; ++k)
                x = stage (k, x);
            if (last < 0)
                return x;
            if (! lastStageDirectOnly())
                return stage (last, x);

            const Vec4 y = alpha[last] * x + state[last];
            state[last] = brazier::simd::select (directLanes(), x - alpha[last] * y, state[last]);
            return brazier::simd::select (directLanes(), y, x);
        }

        forcedinline Vec4 stage (int k, Vec4 x) noexcept
        {
            const Vec4 y = alpha[k] * x + state[k];
            state[k] = x - alpha[k] * y;
            return y;
        }

        // Stores the states; on a one-channel call channel 1's lanes keep their
        // old values. Then every state snaps to zero as JUCE_SNAP_TO_ZERO does:
        // anything not beyond +-1e-8 (NaN included) becomes +0.
        void finish (bool oneChannel) noexcept
        {
            const Vec4 limit = Vec4::fill (1.0e-8f);
            for (int k = 0; k < stages(); ++k)
            {
                Vec4 s = state[k];
                if (oneChannel)
                    s = brazier::simd::select (channelZeroLanes(), s, Vec4::load (cascade.state[k]));
                const Mask keep = s < -limit || s > limit;
                s = Vec4 { _mm_and_ps (keep.v, s.v) };
                s.store (cascade.state[k]);
            }
        }

        static constexpr int capacity = Stages > 0 ? Stages : HalfBandOversampler::maxStages;
        HalfBandOversampler::Cascade& cascade;
        Vec4 alpha[capacity];
        Vec4 state[capacity];
    };

    // Calls `body` with a CascadeRun for `c`: a fixed-size one for the layouts the
    // framework's designs have (4 + 3 stages up, 3 + 3 down), else the general one.
    template <typename Body>
    forcedinline void withCascade (HalfBandOversampler::Cascade& c, Body&& body) noexcept
    {
        if (c.stages == 4 && c.lastStageDirectOnly)
        {
            CascadeRun<4, true> run (c);
            body (run);
        }
        else if (c.stages == 3 && ! c.lastStageDirectOnly)
        {
            CascadeRun<3, false> run (c);
            body (run);
        }
        else
        {
            CascadeRun<0, false> run (c);
            body (run);
        }
    }

    // The down-sampler's tail per output sample: the direct branch's output plus
    // the delayed branch's output of the previous sample, halved, then the Thiran
    // delay y = x[n-1] + alpha (x[n] - y[n-1]). Lanes 0 and 2 carry the channels.
    struct DownTail
    {
        DownTail (const float* delay, const float* thiranIn, const float* thiranOut, float alpha, bool on) noexcept
            : polyphaseDelay (Vec4::load (delay)), previousInput (Vec4::load (thiranIn)),
              previousOutput (Vec4::load (thiranOut)), thiranAlpha (Vec4::fill (alpha)), thiranOn (on) {}

        Vec4 run (Vec4 branches) noexcept
        {
            Vec4 y = (polyphaseDelay + branches) * Vec4::fill (0.5f);
            // Lanes 0 and 2 now take the delayed branch's output (lanes 1 and 3).
            polyphaseDelay = Vec4 { _mm_shuffle_ps (branches.v, branches.v, _MM_SHUFFLE (3, 3, 1, 1)) };
            if (thiranOn)
            {
                const Vec4 x = y;
                y = previousInput + thiranAlpha * (x - previousOutput);
                previousInput = x;
                previousOutput = y;
            }
            return y;
        }

        void finish (float* delay, float* thiranIn, float* thiranOut, bool oneChannel) const noexcept
        {
            Vec4 d = polyphaseDelay, i = previousInput, o = previousOutput;
            if (oneChannel)
            {
                d = brazier::simd::select (channelZeroLanes(), d, Vec4::load (delay));
                i = brazier::simd::select (channelZeroLanes(), i, Vec4::load (thiranIn));
                o = brazier::simd::select (channelZeroLanes(), o, Vec4::load (thiranOut));
            }
            d.store (delay);
            i.store (thiranIn);
            o.store (thiranOut);
        }

        Vec4 polyphaseDelay, previousInput, previousOutput;
        const Vec4 thiranAlpha;
        const bool thiranOn;
    };

    // Lane 0 to out0[i], lane 2 to out1[i] unless out1 is null (a one-channel call).
    inline void storeChannels (Vec4 y, float* out0, float* out1, size_t i) noexcept
    {
        out0[i] = y.lane0();
        if (out1 != nullptr)
            out1[i] = _mm_cvtss_f32 (_mm_movehl_ps (y.v, y.v));
    }
}

void HalfBandOversampler::prepare (const juce::dsp::Oversampling<float>& framework, int numChannels, int maxBlockSize)
{
    designCascade (up, 0.10f * 0.5f, -90.0f);
    designCascade (down, 0.12f * 0.5f, -75.0f);
    channels = juce::jlimit (1, 2, numChannels);

    // The framework's integer-latency delay: a fraction that takes the latency up
    // to whole samples, kept in [0.618, 1.618) and set on its Thiran delay line,
    // whose set-up moves a fraction below 0.618 up by one sample.
    // The framework keeps the filters' own latency to itself: the same stage
    // without the integer-latency delay reports it.
    const juce::dsp::Oversampling<float> plain (1, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                true, false);
    const float latency = plain.getLatencyInSamples();
    float fraction = 1.0f - (latency - std::floor (latency));
    if (fraction == 1.0f)
        fraction = 0.0f;
    else if (fraction < 0.618f)
        fraction += 1.0f;
    jassert (framework.getLatencyInSamples() == latency + fraction);
    juce::ignoreUnused (framework);
    const float delay = juce::jlimit (0.0f, 8.0f, fraction);
    int whole = (int) std::floor (delay);
    float part = delay - (float) whole;
    if (part < 0.618f && whole >= 1)
    {
        ++part;
        --whole;
    }
    jassert (whole == 0);   // the delay line then reads the current and the previous input
    thiranOn = fraction > 0.0f && part != 0.0f;
    thiranAlpha = (1.0f - part) / (1.0f + part);

    buffer.setSize (2, 2 * std::max (1, maxBlockSize));
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    for (auto* cascade : { &up, &down })
        for (auto& s : cascade->state)
            std::fill (std::begin (s), std::end (s), 0.0f);
    std::fill (std::begin (polyphaseDelay), std::end (polyphaseDelay), 0.0f);
    std::fill (std::begin (thiranInput), std::end (thiranInput), 0.0f);
    std::fill (std::begin (thiranOutput), std::end (thiranOutput), 0.0f);
    buffer.clear();
}

juce::dsp::AudioBlock<float> HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<float>& input) noexcept
{
    const size_t n = input.getNumSamples();
    const bool oneChannel = input.getNumChannels() < 2;
    jassert (2 * n <= (size_t) buffer.getNumSamples());

    const float* in0 = input.getChannelPointer (0);
    const float* in1 = oneChannel ? in0 : input.getChannelPointer (1);
    float* out0 = buffer.getWritePointer (0);
    float* out1 = buffer.getWritePointer (1);

    withCascade (up, [&] (auto& cascade)
    {
        for (size_t i = 0; i < n; ++i)
        {
            const Vec4 y = cascade.run (Vec4::lanes (in0[i], in0[i], in1[i], in1[i]));
            // [even, odd] of channel 0, then of channel 1 (left as it was on a one-channel call).
            _mm_storel_pi (reinterpret_cast<__m64*> (out0 + 2 * i), y.v);
            if (! oneChannel)
                _mm_storeh_pi (reinterpret_cast<__m64*> (out1 + 2 * i), y.v);
        }
        cascade.finish (oneChannel && channels == 2);
    });

    // As the framework's: every channel of the oversampler, whatever the call processed.
    return juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, (size_t) channels).getSubBlock (0, 2 * n);
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept
{
    const size_t n = output.getNumSamples();
    const bool oneChannel = output.getNumChannels() < 2;
    jassert (2 * n <= (size_t) buffer.getNumSamples());

    const float* in0 = buffer.getReadPointer (0);
    const float* in1 = oneChannel ? in0 : buffer.getReadPointer (1);
    float* out0 = output.getChannelPointer (0);
    float* out1 = oneChannel ? nullptr : output.getChannelPointer (1);

    DownTail tail (polyphaseDelay, thiranInput, thiranOutput, thiranAlpha, thiranOn);
    withCascade (down, [&] (auto& cascade)
    {
        for (size_t i = 0; i < n; ++i)
        {
            // [even, odd] of channel 0, then of channel 1.
            const __m128 pairs = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (in0 + 2 * i)),
                                               reinterpret_cast<const __m64*> (in1 + 2 * i));
            storeChannels (tail.run (cascade.run (Vec4 { pairs })), out0, out1, i);
        }
        cascade.finish (oneChannel && channels == 2);
    });
    tail.finish (polyphaseDelay, thiranInput, thiranOutput, oneChannel);
}

void HalfBandOversampler::roundTrip (juce::dsp::AudioBlock<float>& block) noexcept
{
    const size_t n = block.getNumSamples();
    const bool oneChannel = block.getNumChannels() < 2;
    float* x0 = block.getChannelPointer (0);
    float* x1 = oneChannel ? nullptr : block.getChannelPointer (1);

    DownTail tail (polyphaseDelay, thiranInput, thiranOutput, thiranAlpha, thiranOn);
    withCascade (up, [&] (auto& upCascade)
    {
        withCascade (down, [&] (auto& downCascade)
        {
            for (size_t i = 0; i < n; ++i)
            {
                const float b = oneChannel ? x0[i] : x1[i];
                // The up-sampler's [even, odd] pairs are the down-sampler's input as they stand.
                storeChannels (tail.run (downCascade.run (upCascade.run (Vec4::lanes (x0[i], x0[i], b, b)))), x0, x1, i);
            }
            downCascade.finish (oneChannel && channels == 2);
        });
        upCascade.finish (oneChannel && channels == 2);
    });
    tail.finish (polyphaseDelay, thiranInput, thiranOutput, oneChannel);
}
