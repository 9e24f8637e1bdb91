import sys
import matplotlib
matplotlib.use("pdf")
import matplotlib.pyplot as plt

months = ["jan", "feb", "mar", "apr", "maj", "jun", "jul", "aug", "sep", "okt", "nov", "dec"]
loans = [3120, 2980, 3410, 3350, 3020, 2410, 1880, 2240, 3180, 3390, 3460, 2870]
visits = [8.2, 7.9, 9.1, 8.8, 7.6, 6.1, 5.4, 5.9, 8.3, 8.7, 9.4, 10.1]
fig = plt.figure(figsize=(8.27, 11.69))
fig.text(0.1, 0.93, "Utlån och besök per månad 2026", fontsize=16, weight="bold")
ax = fig.add_axes([0.1, 0.55, 0.58, 0.32])
x = range(len(months))
ax.bar(list(x), loans, width=0.6, label="Utlån", color="#8fa9c8")
ax.set_xticks(list(x))
ax.set_xticklabels(months)
ax.set_ylim(0, 4000)
ax.set_yticks(range(0, 4001, 500))
ax.set_ylabel("Utlån")
right = ax.twinx()
right.plot(list(x), visits, color="#b04040", marker="o", label="Besök (tusental)")
right.set_ylim(0, 12)
right.set_yticks([i * 1.5 for i in range(9)])
right.set_yticklabels([f"{i * 1.5:.1f}".replace(".", ",") for i in range(9)])
fig.legend(loc="upper left", bbox_to_anchor=(0.76, 0.87), frameon=False)
fig.text(0.1, 0.47, """Utlåningen ökade under våren när biblioteket förlängde öppettiderna på lördagar. Under
sommaren var utlåningen lägre än året innan eftersom filialen i Norrby hade stängt för
renovering.""", fontsize=11, va="top", linespacing=1.5)
fig.savefig(sys.argv[1])
