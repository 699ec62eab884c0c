// A hook library for the Windows end-to-end test: loaded by the system into the program under
// test, it serves a request posted to one of the program's windows inside the program.
//
// LwImeResultHook makes an input-method result on that window, as an input method commits one:
// the text becomes the window's composition string and is completed, so the window gets
// WM_IME_COMPOSITION with GCS_RESULTSTR. The request is the registered message
// "Lw_Test_Ime_Result" with a global atom holding the text in wParam; the atom is deleted once
// the result is made, which tells the sender.
//
// LwDpiChangedHook sends the window WM_DPICHANGED as Windows does when it crosses to a monitor
// of another scale: the request "Lw_Test_Dpi_Changed" holds the new dots per inch in wParam and
// an atom in lParam, deleted once the message was sent. The suggested rectangle keeps the
// window's place, at its size scaled from 96 dots per inch.
#include <windows.h>
// After windows.h:
#include <imm.h>

extern "C" __declspec(dllexport) LRESULT CALLBACK
    LwImeResultHook(int code, WPARAM wparam, LPARAM lparam) {
  static const UINT request = RegisterWindowMessageW(L"Lw_Test_Ime_Result");
  if (code == HC_ACTION && wparam == PM_REMOVE) {
    MSG* m = reinterpret_cast<MSG*>(lparam);
    if (m->message == request) {
      const auto atom = static_cast<ATOM>(m->wParam);
      wchar_t text[256];
      const UINT length = GlobalGetAtomNameW(atom, text, 256);
      if (HIMC context = ImmGetContext(m->hwnd)) {
        ImmSetOpenStatus(context, TRUE);
        ImmSetCompositionStringW(context, SCS_SETSTR, text,
                                 static_cast<DWORD>(length * sizeof(wchar_t)), nullptr, 0);
        ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
        ImmReleaseContext(m->hwnd, context);
      }
      GlobalDeleteAtom(atom);
      m->message = WM_NULL;  // nothing for the window itself
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK
    LwDpiChangedHook(int code, WPARAM wparam, LPARAM lparam) {
  static const UINT request = RegisterWindowMessageW(L"Lw_Test_Dpi_Changed");
  if (code == HC_ACTION && wparam == PM_REMOVE) {
    MSG* m = reinterpret_cast<MSG*>(lparam);
    if (m->message == request) {
      const UINT dpi = static_cast<UINT>(m->wParam);
      RECT r{};
      GetWindowRect(m->hwnd, &r);
      RECT suggested{r.left, r.top, r.left + MulDiv(r.right - r.left, static_cast<int>(dpi), 96),
                     r.top + MulDiv(r.bottom - r.top, static_cast<int>(dpi), 96)};
      SendMessageW(m->hwnd, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&suggested));
      GlobalDeleteAtom(static_cast<ATOM>(m->lParam));
      m->message = WM_NULL;
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}
