// A hook library for the Windows end-to-end test: loaded by the system into the program under
// test, it turns a request posted to one of the program's windows into an input-method result
// on that window, as an input method commits one: the text becomes the window's composition
// string and is completed, so the window gets WM_IME_COMPOSITION with GCS_RESULTSTR.
//
// The request is the registered message "Lw_Test_Ime_Result" with a global atom holding the
// text in wParam; the atom is deleted once the result is made, which tells the sender.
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
