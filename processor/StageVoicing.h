#pragma once

// The three preamp circuits, indexed by the "page" choice: 0 Rare, 1 Medium, 2 Well.
enum StageType : int
{
    rare = 0,
    medium = 1,
    well = 2
};

// The constants of one circuit. Frequencies in Hz, levels in dB. Plain data:
// the field order is part of the table below and must not change.
struct StageVoicing
{
    int type = 0;
    float inputScale = 0;       // scale Q applied with the drive gain; the output is divided by 1.6 Q
    float maxDriveDb = 0;       // drive gain at full shaped drive
    float driveCurve = 0;       // exponent m of the shaped drive u = drive^m
    float biasDepth = 0;        // depth of the envelope bias
    float envelopeHz = 0;       // envelope follower corner, at the oversampled rate
    float interStageHpHz = 0;   // high-pass between the two shapers; 0 = none
    float preHpBaseHz = 0;
    float preHpDriveHz = 0;
    float postHpBaseHz = 0;
    float postHpDriveHz = 0;
    float lowPassBaseHz = 0;
    float lowPassDriveHz = 0;
    float fixedPeakHz = 0;
    float fixedPeakGainDb = 0;  // the fixed peak runs only when above 0
    float fixedPeakQ = 0;
    float drivePeakHz = 0;
    float drivePeakQ = 0;
    float drivePeakGainDb = 0;  // gain at mix 1; the drive peak runs only when above 0
    float noiseDbAtZero = 0;
    float noiseDbAtFull = 0;
    float noiseLowPassHz = 0;
    float thermalAmount = 0;    // 0 = no thermal memory
    float gridDepth = 0;        // 0 = no grid blocking
    float slewFactor = 0;       // 0 = no slew limiter
    float makeupOffsetDb = 0;   // added to the normalised makeup table
};

// Type 0 gives Rare, 1 Medium and any other value Well.
const StageVoicing& voicingFor (int type) noexcept;
