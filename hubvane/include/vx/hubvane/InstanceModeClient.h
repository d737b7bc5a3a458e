#pragma once

#include "vx/hubvane/InternalClient.h"
#include "vx/hwl2/ControllerUpdateThread.h"
#include "vx/hwl2/DisplayDataDefs.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace VX::HWL2::SERVER
{

class ControllerBase;

/// The built-in client of models with a screen that lists the connected applications and lets the user
/// hand the focus to one of them (instance selection, device mode 'Inst'). Type 'Inst', name "Instance".
/// Its update thread, made by the model, draws the list while the client has the focus and the device is
/// present.
class InstanceModeClient : public InternalClient
{
public:
    /// The screen thread of the instance list; models derive it and draw the list in `drawDisplays`.
    class UpdateThread : public ControllerUpdateThread
    {
    public:
        explicit UpdateThread(ControllerBase* controller);

        /// Reacts to a press (base: the highlighted entry's client takes the focus). True when handled.
        virtual bool handleSwitch(unsigned id, bool pressed);
        /// Moves the highlight by an absolute step.
        virtual bool handlePoti(unsigned id, float value);
        /// Moves the highlight by whole entries.
        virtual bool handleEncoder(unsigned id, int delta);
        /// Called after the list was rebuilt; nothing in the base.
        virtual void onInstancesUpdated();

        /// Rebuilds the list from the controller's clients (applications only, by client id), selects the
        /// focus client's entry and highlights the first one.
        void updateInstances();

        void setClient(InstanceModeClient* client) { m_pClient = client; }
        /// Guards the list: held while it changes, and by the models while they draw it.
        std::recursive_mutex& getListMutex() const { return m_mtxList; }
        /// A copy of the list, taken under its mutex.
        Display::DataDefs::InstanceList getInstanceListCopy() const;
        bool needsFullRedraw() const { return m_bFullRedraw.load(); }

    protected:
        ~UpdateThread() override;

        void onThreadStarted() override;
        void clearFullRedraw() { m_bFullRedraw.store(false); }

        // What the models' screens do alike.
        /// The select operation: the highlighted entry's client takes the focus ('Vsu' '@Cln') and becomes
        /// the selected entry. Nothing is sent while the list is empty.
        void selectHighlighted();
        /// Moves the highlight by whole rows under the list's lock; true when it moved. Draws nothing.
        bool moveHighlightBy(int rows);
        /// Marks every display invalid and runs a pass.
        void redraw();
        bool hasInstances() const;
        /// Whether the instance client holds the device's focus.
        bool clientHasFocus() const;

        Display::DataDefs::InstanceList m_aInstanceList;

    private:
        InstanceModeClient* m_pClient = nullptr;
        mutable std::recursive_mutex m_mtxList;
        std::atomic<bool> m_bFullRedraw{true};
    };

    template <class T>
    using tHandle = ControllerUpdateThread::tHandle<T>;

    InstanceModeClient(ControllerBase* controller, tHandle<UpdateThread> thread);
    ~InstanceModeClient() override;

    void onMessage(Message& message) override;

    bool hasFocus() const { return m_bHasFocus.load(); }
    bool isDevicePresent() const { return m_bDevicePresent.load(); }
    UpdateThread& getUpdateThread() const { return *m_pThread; }

protected:
    /// Rebuilds the list and starts the screen thread.
    virtual void activate();
    /// Stops the screen thread.
    virtual void deactivate();

private:
    friend class UpdateThread;
    bool request(Message& message) const { return sendRequest(message); }

    ControllerBase* const m_pController;
    std::atomic<bool> m_bDevicePresent{false};
    std::atomic<bool> m_bHasFocus{false};
    /// Last: stopped and deleted before the rest of the client goes, as its worker asks the client.
    tHandle<UpdateThread> m_pThread;
};

} // namespace VX::HWL2::SERVER
