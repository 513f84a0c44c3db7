#pragma once

#include "device/params/io_param.h"

// The settings of a DVB modulator and of the bitrate calculator, as typed parameters whose
// stored number is an enumeration value and whose text is a fixed name. A value never set is
// 0, which reads "NONE" or "INVALID" and fails the set's check.
namespace dvb {

class Modulation : public IoParamT<int, 0>
{
public:
    // The stored numbers, as the devices and the settings file hold them.
    static constexpr int DvbT = 1;
    static constexpr int DvbS = 2;
    static constexpr int DvbS2 = 3;

    using IoParamT::IoParamT;
    static const char* keyName() { return "modulation"; }
    bool isValid() const override;
    QString toString() const override;
    bool fromString(const QString& text) override;
};

class Constellation : public IoParamT<int, 0>
{
public:
    using IoParamT::IoParamT;
    bool isValid() const override;
    QString toString() const override;
    bool fromString(const QString& text) override;
};

// The value is numerator * 16 + denominator.
class FecRate : public IoParamT<int, 0>
{
public:
    using IoParamT::IoParamT;
    bool isValid() const override;
    QString toString() const override;
    bool fromString(const QString& text) override;
};

class FecFrameSize : public IoParamT<int, 0>
{
public:
    // The stored numbers: the FECFRAME's bits.
    static constexpr int Normal = 64800;
    static constexpr int Short = 16200;

    using IoParamT::IoParamT;
    bool isValid() const override;
    QString toString() const override;
    bool fromString(const QString& text) override;
};

class RollOffFactor : public IoParamT<int, 0>
{
public:
    using IoParamT::IoParamT;
    bool isValid() const override;
    QString toString() const override;
    bool fromString(const QString& text) override;
};

class GuardInterval : public IoParamT<int, 0>
{
public:
    using IoParamT::IoParamT;
    bool isValid() const override;
    QString toString() const override;
    bool fromString(const QString& text) override;
};

class IfftMode : public IoParamT<int, 0>
{
public:
    using IoParamT::IoParamT;
    bool isValid() const override;
    QString toString() const override;
    bool fromString(const QString& text) override;
};

// Channel bandwidth in MHz.
class Bandwidth : public IoParamR<int, 1, 8, 8>
{
public:
    using IoParamR::IoParamR;
    QString toString() const override;
    // The first blank-separated field; a text without one keeps the value.
    bool fromString(const QString& text) override;
};

// "INVALID" outside 0..6.
QString modulationName(int value);
int parseModulation(const QString& text, bool* ok);
QString constellationName(int index);
int parseConstellation(const QString& text, bool* ok);
// 0 for a value that is no code rate.
int fecRateIndex(int value);
QString fecRateName(int value);
// "INVALID" reads as 0 with *ok true.
int parseFecRate(const QString& text, bool* ok);
QString fecFrameSizeName(int value);
int parseFecFrameSize(const QString& text, bool* ok);
QString rollOffName(int index);
QString guardIntervalName(int index);
QString ifftModeName(int index);
int parseRollOff(const QString& text, bool* ok);
int parseGuardInterval(const QString& text, bool* ok);
int parseIfftMode(const QString& text, bool* ok);

}  // namespace dvb
