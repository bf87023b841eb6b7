#include "UiShot.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cstdint>
#include <memory>

namespace
{
    struct HostWindow
    {
        HWND window = nullptr;
        int resizeRequests = 0;
    };

    LRESULT CALLBACK hostWindowProc (HWND window, UINT message, WPARAM w, LPARAM l)
    {
        return DefWindowProcA (window, message, w, l);
    }

    HWND createHostWindow (int clientWidth, int clientHeight)
    {
        static const char* className = "BrazierWineHostWindow";
        WNDCLASSA windowClass {};
        windowClass.lpfnWndProc = hostWindowProc;
        windowClass.hInstance = GetModuleHandleA (nullptr);
        windowClass.lpszClassName = className;
        windowClass.hbrBackground = (HBRUSH) GetStockObject (BLACK_BRUSH);
        RegisterClassA (&windowClass);

        const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
        RECT frame { 0, 0, clientWidth, clientHeight };
        AdjustWindowRect (&frame, style, FALSE);
        return CreateWindowExA (0, className, "Brazier", style, 0, 0, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, windowClass.hInstance, nullptr);
    }

    // ui:resize from the UI: the host window follows the requested client size.
    int resizeHostWindow (LV2UI_Feature_Handle handle, int width, int height)
    {
        auto& host = *static_cast<HostWindow*> (handle);
        ++host.resizeRequests;
        RECT frame { 0, 0, width, height };
        AdjustWindowRect (&frame, (DWORD) GetWindowLongA (host.window, GWL_STYLE), FALSE);
        SetWindowPos (host.window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }

    void pumpMessages()
    {
        MSG message;
        while (PeekMessageA (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageA (&message);
        }
    }

    // The window's client area as top-down 32-bit BGRX pixels.
    std::vector<std::uint32_t> capture (HWND window, int width, int height)
    {
        std::vector<std::uint32_t> pixels ((std::size_t) width * (std::size_t) height, 0);
        HDC source = GetDC (window);
        HDC memory = CreateCompatibleDC (source);
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof (info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;   // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection (memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap != nullptr && bits != nullptr)
        {
            const auto previous = SelectObject (memory, bitmap);
            // The UI's own painting, as the window shows it; PrintWindow when that fails.
            if (! BitBlt (memory, 0, 0, width, height, source, 0, 0, SRCCOPY))
                PrintWindow (window, memory, PW_CLIENTONLY);
            GdiFlush();
            std::memcpy (pixels.data(), bits, pixels.size() * sizeof (std::uint32_t));
            SelectObject (memory, previous);
            DeleteObject (bitmap);
        }
        DeleteDC (memory);
        ReleaseDC (window, source);
        return pixels;
    }

    bool writeBmp (const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height)
    {
        const std::unique_ptr<std::FILE, int (*) (std::FILE*)> file (std::fopen (path.c_str(), "wb"), &std::fclose);
        if (file == nullptr)
            return false;

        const int rowBytes = (width * 3 + 3) & ~3;
        BITMAPFILEHEADER header {};
        BITMAPINFOHEADER info {};
        header.bfType = 0x4d42;   // "BM"
        header.bfOffBits = sizeof header + sizeof info;
        header.bfSize = header.bfOffBits + (DWORD) (rowBytes * height);
        info.biSize = sizeof info;
        info.biWidth = width;
        info.biHeight = height;   // bottom-up, the most widely read form
        info.biPlanes = 1;
        info.biBitCount = 24;
        info.biCompression = BI_RGB;
        bool ok = std::fwrite (&header, sizeof header, 1, file.get()) == 1
               && std::fwrite (&info, sizeof info, 1, file.get()) == 1;

        std::vector<unsigned char> row ((std::size_t) rowBytes, 0);
        for (int y = height - 1; ok && y >= 0; --y)
        {
            for (int x = 0; x < width; ++x)
            {
                const auto p = pixels[(std::size_t) y * (std::size_t) width + (std::size_t) x];
                row[(std::size_t) x * 3 + 0] = (unsigned char) (p & 0xff);
                row[(std::size_t) x * 3 + 1] = (unsigned char) ((p >> 8) & 0xff);
                row[(std::size_t) x * 3 + 2] = (unsigned char) ((p >> 16) & 0xff);
            }
            ok = std::fwrite (row.data(), 1, row.size(), file.get()) == row.size();
        }
        return ok;
    }
}

bool runUiShot (const PluginLibrary& library, const char* pluginUri, LV2_Handle pluginHandle, UridMap& urids,
                const UiShotRequest& request, UiShotReport& report, std::string& error)
{
    const auto* ui = library.ui();
    if (ui == nullptr)
    {
        error = "the DLL exports no lv2ui_descriptor, or it returned no UI at index 0";
        return false;
    }

    HostWindow host;
    host.window = createHostWindow (400, 300);
    if (host.window == nullptr)
    {
        error = "cannot create the host window";
        return false;
    }

    LV2UI_Resize resize { &host, resizeHostWindow };
    LV2_Feature mapFeature { LV2_URID__map, urids.mapFeature() };
    LV2_Feature parentFeature { LV2_UI__parent, host.window };
    LV2_Feature instanceFeature { LV2_INSTANCE_ACCESS_URI, pluginHandle };
    LV2_Feature resizeFeature { LV2_UI__resize, &resize };
    const LV2_Feature* features[] = { &mapFeature, &parentFeature, &instanceFeature, &resizeFeature, nullptr };

    const auto ignoreWrite = [] (LV2UI_Controller, std::uint32_t, std::uint32_t, std::uint32_t, const void*) {};
    LV2UI_Widget widget = nullptr;
    LV2UI_Handle uiHandle = ui->instantiate (ui, pluginUri, library.bundlePath().c_str(), ignoreWrite, nullptr,
                                             &widget, features);
    if (uiHandle == nullptr || widget == nullptr)
    {
        DestroyWindow (host.window);
        error = "the UI refused to instantiate";
        return false;
    }

    ShowWindow (host.window, SW_SHOWNORMAL);
    UpdateWindow (host.window);

    const auto* idle = ui->extension_data != nullptr
        ? static_cast<const LV2UI_Idle_Interface*> (ui->extension_data (LV2_UI__idleInterface)) : nullptr;
    const auto start = GetTickCount64();
    while (GetTickCount64() - start < (ULONGLONG) (request.seconds * 1000.0))
    {
        pumpMessages();
        if (idle != nullptr)
            idle->idle (uiHandle);
        Sleep (16);
    }

    const auto uiWindow = static_cast<HWND> (widget);
    RECT client {};
    GetClientRect (uiWindow, &client);
    report.width = client.right - client.left;
    report.height = client.bottom - client.top;
    report.resizeRequests = host.resizeRequests;

    bool ok = report.width > 0 && report.height > 0;
    if (ok)
    {
        const auto pixels = capture (uiWindow, report.width, report.height);
        for (const auto& [x, y] : request.pixels)
        {
            const bool inside = x >= 0 && y >= 0 && x < report.width && y < report.height;
            report.pixelColours.push_back (inside ? pixels[(std::size_t) y * (std::size_t) report.width + (std::size_t) x] & 0xffffff
                                                  : 0xffffffffu);
        }
        if (! request.bmpPath.empty() && ! writeBmp (request.bmpPath, pixels, report.width, report.height))
        {
            error = "cannot write " + request.bmpPath;
            ok = false;
        }
    }
    else
    {
        error = "the UI window has no size";
    }

    ui->cleanup (uiHandle);
    DestroyWindow (host.window);
    pumpMessages();
    return ok;
}
