#pragma once
// The optical material of a stone: refractive index and density.

class ICrystal {
public:
    virtual ~ICrystal() = default;
    virtual int Reserved() { return 0; }
    // Grams per cubic centimetre.
    virtual double GetDensity() const = 0;
    virtual double GetRefractiveIndex() const = 0;
    // Values not above 0 are ignored.
    virtual void SetDensity(double value) = 0;
    virtual void SetRefractiveIndex(double value) = 0;
};

// Diamond unless changed: index 2.42, density 3.51524.
class CSimpleCrystal final : public ICrystal {
public:
    double GetDensity() const override { return density_; }
    double GetRefractiveIndex() const override { return refractiveIndex_; }
    void SetDensity(double value) override
    {
        if (value > 0)
            density_ = value;
    }
    void SetRefractiveIndex(double value) override
    {
        if (value > 0)
            refractiveIndex_ = value;
    }

private:
    double refractiveIndex_ = 2.42;
    double density_ = 3.51524;
};
