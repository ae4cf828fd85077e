// Finding the adapter's port on Windows: the serial ports Plug and Play lists as present
// (the "Ports" class) whose device sits on the USB bus, by their COM number, lowest first.
// OKRAN_KX21_PORT=COMn names a port instead.
#include "PortDiscovery.h"

#include "WinText.h"

#include <windows.h>
// After windows.h, which they build on; initguid.h makes this file define the class's GUID.
#include <devguid.h>
#include <initguid.h>
#include <setupapi.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace okran {
namespace {

// "COM12" -> 12; 0 for a name that is no COM port ("LPT1", "COM", "COMx").
unsigned long comNumber(const std::wstring& name) {
    if (name.size() < 4 || name.size() > 12 || ::_wcsnicmp(name.c_str(), L"COM", 3) != 0) return 0;
    unsigned long number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (!std::iswdigit(name[i])) return 0;
        number = number * 10 + static_cast<unsigned long>(name[i] - L'0');
    }
    return number;
}

std::wstring registryText(HKEY key, const wchar_t* value) {
    wchar_t text[64] = {};
    DWORD size = sizeof text - sizeof text[0];
    DWORD type = 0;
    if (::RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    return text;
}

// USB serial adapters (usbser.sys, FTDI, CH340, CP210x) are enumerated by the USB bus or by
// their vendor's bus driver under it; a motherboard's COM1 is enumerated by ACPI.
bool sitsOnUsb(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    wchar_t enumerator[64] = {};
    if (::SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_ENUMERATOR_NAME, nullptr,
                                            reinterpret_cast<BYTE*>(enumerator),
                                            sizeof enumerator - sizeof enumerator[0], nullptr)) {
        const std::wstring name = enumerator;
        if (::_wcsicmp(name.c_str(), L"USB") == 0 || ::_wcsicmp(name.c_str(), L"FTDIBUS") == 0)
            return true;
    }
    wchar_t hardware[512] = {};
    if (::SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_HARDWAREID, nullptr,
                                            reinterpret_cast<BYTE*>(hardware),
                                            sizeof hardware - 2 * sizeof hardware[0], nullptr))
        return ::_wcsnicmp(hardware, L"USB\\", 4) == 0 ||
               ::_wcsnicmp(hardware, L"FTDIBUS\\", 8) == 0;
    return false;
}

} // namespace

DiscoverySources systemDiscoverySources() {
    DiscoverySources sources;
    if (const auto port = environmentText("OKRAN_KX21_PORT")) sources.overridePort = *port;
    return sources;
}

DiscoveryResult FindAdapterPort(const DiscoverySources& sources) {
    if (!sources.overridePort.empty())
        return DiscoveryResult{DiscoveryStatus::Found, sources.overridePort};

    const HDEVINFO devices =
        ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return DiscoveryResult{DiscoveryStatus::ListUnavailable, {}};

    std::vector<unsigned long> found;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD i = 0; ::SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
        if (!sitsOnUsb(devices, device)) continue;
        const HKEY key =
            ::SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE) continue;
        const unsigned long number = comNumber(registryText(key, L"PortName"));
        ::RegCloseKey(key);
        if (number > 0) found.push_back(number);
    }
    const DWORD error = ::GetLastError();
    ::SetupDiDestroyDeviceInfoList(devices);
    if (error != ERROR_NO_MORE_ITEMS) return DiscoveryResult{DiscoveryStatus::ListUnavailable, {}};
    if (found.empty()) return DiscoveryResult{DiscoveryStatus::NoAdapter, {}};
    return DiscoveryResult{DiscoveryStatus::Found,
                           "COM" + std::to_string(*std::min_element(found.begin(), found.end()))};
}

} // namespace okran
