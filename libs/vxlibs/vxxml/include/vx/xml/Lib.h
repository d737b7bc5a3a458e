#pragma once

namespace VX::XML
{

/// Brings the XML layer (and xerces-c under it) up and down. `init` runs once on the main thread after
/// the foundation library has started, before any document is made; `deInit` after every document is
/// gone.
class Lib
{
public:
    static constexpr int s_nVersion = 0x2000000;
    static constexpr int s_nFlavour = 69;

    /// A second call, or another version or flavour (of this layer or of the foundation library it was
    /// built against), is an assertion failure. True.
    static bool init(int version, int flavour);
    /// Nothing when not initialised.
    static void deInit();
    static bool isInitialized() { return s_bInitialized; }

private:
    static bool s_bInitialized;
};

} // namespace VX::XML
