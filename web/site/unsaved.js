// The page's unsaved work: while the model holds changes that are in no file, it is kept in the
// browser (beside the backups, in IndexedDB) a moment after it changes, so a tab closed,
// reloaded or lost with them can give them back: the next visit asks "Recover unsaved work
// from …?" with Open, Delete and Keep for later. Once the changes are saved or given up, the
// kept model goes.
'use strict';

(() => {
    const app = () => window.okranApp;
    const chip = () => window.okranChip;
    // A change is kept once the page has been quiet this long, and a run of changes is never
    // held back longer than the second bound.
    const kQuietMs = 1000;
    const kLongestMs = 5000;
    // The answers, in the order of the question's buttons (UnsavedWork.h).
    const Choice = {Open : 0, Delete : 1, Keep : 2};
    // This visit's name: its kept file is its own and is never offered back to it.
    const visit = (Date.now().toString(36) + Math.random().toString(36).slice(2, 10)).slice(0, 32);

    const unsaved = {
        // Keeps the model now instead of after the quiet time; settles once stored.
        flush : () => flush(),
        // What this visit has kept (the data file's bytes), null for nothing.
        keptModel : () => keptBytes,
        // Settles once the keeps and removals under way are stored.
        settled : () => chain,
    };
    window.okranUnsaved = unsaved;

    let offered = false;  // the question of this visit's start has been answered
    let timer = null;
    let firstChange = 0;  // when the changes not yet kept began
    let keptBytes = null; // what this visit's file holds; null: it has none
    let opened = null;    // the kept file Open showed: it goes once this visit keeps the model
    let chain = Promise.resolve();

    // Runs an exported function of the module that may suspend: after the chip side's adapter
    // operations, and once nothing else is running in the module.
    function call(name, args) {
        return new Promise((resolve) => app().whenFree(() => {
            chip().run(name, [ 'string' ], args).then(resolve, () => resolve(0));
        }));
    }
    const now = () => new Promise((resolve) => app().whenFree(() => resolve()));

    const same = (a, b) => a && b && a.length === b.length && a.every((v, i) => v === b[i]);

    // Brings the kept file in line with the page: the model while it is modified, else nothing.
    async function sync() {
        await now();
        const session = app().session;
        const bytes = session.modified() ? session.documentBytes(false) : null;
        if (bytes && !same(bytes, keptBytes)) {
            if ((await call('okran_unsaved_keep', [ visit ])) === 1) keptBytes = bytes;
        } else if (!bytes && keptBytes) {
            await call('okran_unsaved_remove', [ app().module.unsavedFileName(visit) ]);
            keptBytes = null;
        }
        // The model Open showed is this visit's own now, kept or given up.
        if (opened && (keptBytes || !bytes)) {
            await call('okran_unsaved_remove', [ opened ]);
            opened = null;
        }
    }

    function flush() {
        clearTimeout(timer);
        timer = null;
        firstChange = 0;
        chain = chain.then(sync, sync);
        return chain;
    }

    // Every update of the page may have changed the model.
    function changed() {
        if (!offered) return;
        const time = Date.now();
        if (!firstChange) firstChange = time;
        clearTimeout(timer);
        timer = setTimeout(flush, Math.max(0, Math.min(kQuietMs, firstChange + kLongestMs - time)));
    }

    async function open(name) {
        const outcome = app().module.openUnsavedWork(name);
        app().update();
        if (outcome !== 0) return false;
        if (app().showSelectedType) app().showSelectedType();
        opened = name;
        return true;
    }

    // The question for each model earlier visits kept, newest first. Once one is open, the
    // others wait for the next visit.
    async function offer() {
        await app().ready;
        await chip().ready;
        const kept = JSON.parse(app().module.unsavedWorkJson(visit));
        for (const {name, notice} of kept) {
            const answer = await app().ask(notice, 'choices');
            if (answer === Choice.Open && (await open(name))) break;
            if (answer === Choice.Delete) await call('okran_unsaved_remove', [ name ]);
        }
        offered = true;
        document.body.dataset.unsavedOffered = '1';
        flush();
    }

    app().afterUpdates = changed;
    // Leaving the page: what is not kept yet goes now, as far as the browser lets it finish.
    window.addEventListener('pagehide', () => { if (offered) flush(); });
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden' && offered) flush();
    });

    unsaved.ready = offer();
})();
